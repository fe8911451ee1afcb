import { useTranslation } from 'react-i18next';
import { Globe } from 'lucide-react';
import { useLocation } from 'wouter';
import { PRODUCT_NAME } from '../../notify/notify';
import { DarkModeToggle } from '../../theme/DarkModeToggle';
import { useTheme } from '../../theme/useTheme';
import { ROUTES } from '../../shared/paths';

/** The welcome screen; the host's start page. No navigation around it. */
export function HomePage() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const [, navigate] = useLocation();
  return (
    <section
      data-testid="home-page"
      className={`relative flex h-full w-full flex-col items-center justify-center overflow-y-auto p-6 text-center ${theme.bg}`}
    >
      <DarkModeToggle className="absolute right-6 top-6" />
      <div
        data-testid="home-logo"
        className={`mb-8 flex h-28 w-28 shrink-0 items-center justify-center rounded-3xl shadow-2xl md:h-40 md:w-40 md:rounded-[2.5rem] ${primary.gradient} ${primary.shadow}`}
      >
        <span className="text-6xl font-bold text-white md:text-8xl">{PRODUCT_NAME[0]}</span>
      </div>
      <h1 className={`mb-4 text-4xl font-black tracking-tight md:text-6xl ${theme.textMain}`}>
        {t('home.welcome')} <span className={primary.text}>{PRODUCT_NAME}</span>
      </h1>
      <p className={`mb-10 max-w-md text-lg md:text-xl ${theme.textSec}`}>{t('home.tagline')}</p>
      <button
        type="button"
        onClick={() => navigate(ROUTES.chatrooms)}
        className={`flex items-center gap-3 rounded-full px-8 py-4 text-lg font-bold text-white shadow-lg transition-transform hover:scale-105 active:scale-95 ${primary.bg} ${primary.bgHover} ${primary.shadow}`}
      >
        <Globe size={24} />
        {t('home.start')}
      </button>
    </section>
  );
}
