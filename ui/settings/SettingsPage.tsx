// The settings page: every preference of the user, each written the moment it
// changes (there is no save button).
import { useTranslation } from 'react-i18next';
import { useWide } from '../shared/useWide';
import { DarkModeToggle } from '../theme/DarkModeToggle';
import { useTheme } from '../theme/useTheme';
import { AttentionCard } from './AttentionCard';
import { ConnectionCard } from './ConnectionCard';
import { FontCard } from './FontCard';
import { GeneralPreferencesCard } from './GeneralPreferencesCard';
import { LanguageCard } from './LanguageCard';
import { HistoryCard } from './HistoryCard';
import { MessageAppearanceCard } from './MessageAppearanceCard';
import { ProfileCard } from './ProfileCard';
import { RemotePicturesCard } from './RemotePicturesCard';
import { ThemeCard } from './ThemeCard';
import { usePersonalMessageBroadcast } from './usePersonalMessageBroadcast';

export function SettingsPage() {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const wide = useWide();
  usePersonalMessageBroadcast();
  return (
    <section data-testid="settings-page" className={`h-full w-full overflow-y-auto scrollbar-thin ${theme.bg} ${wide ? 'pb-8' : 'pb-24'}`}>
      <header className={`sticky top-0 z-10 flex items-center justify-between gap-4 border-b px-6 py-5 ${theme.headerBg} ${theme.border}`}>
        <div className="min-w-0">
          <h1 className={`text-2xl font-light ${theme.textMain}`}>{t('settings.title')}</h1>
          <p className={`text-sm ${theme.textSec}`}>{t('settings.subtitle')}</p>
        </div>
        {wide && <DarkModeToggle />}
      </header>
      <div className="mx-auto grid max-w-6xl grid-cols-1 gap-6 p-4 md:p-6 lg:grid-cols-12">
        <div className="flex min-w-0 flex-col gap-6 lg:col-span-7">
          <ProfileCard />
          <ThemeCard />
          <FontCard />
          <LanguageCard />
          <GeneralPreferencesCard />
          <AttentionCard />
          <RemotePicturesCard />
          <HistoryCard />
          <ConnectionCard />
        </div>
        <div className="min-w-0 lg:col-span-5">
          <MessageAppearanceCard className="lg:sticky lg:top-24" />
        </div>
      </div>
    </section>
  );
}
