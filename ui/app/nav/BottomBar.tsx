import { Globe, Layers, Search, Settings, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'wouter';
import { connectionDraftStore } from '../../settings/connectionDraft';
import { useTheme } from '../../theme/useTheme';
import { ROUTES } from '../../shared/paths';
import { UnsavedMark } from './UnsavedMark';

const ITEMS: ReadonlyArray<{ href: string; label: 'nav.explore' | 'nav.rooms' | 'nav.search' | 'nav.settings'; Icon: LucideIcon }> = [
  { href: ROUTES.chatrooms, label: 'nav.explore', Icon: Globe },
  { href: ROUTES.chats, label: 'nav.rooms', Icon: Layers },
  { href: ROUTES.search, label: 'nav.search', Icon: Search },
  { href: ROUTES.settings, label: 'nav.settings', Icon: Settings },
];

/** Narrow windows, outside the room view: fixed to the bottom edge. */
export function BottomBar({ path }: { path: string }) {
  const { theme, primary } = useTheme();
  const { t } = useTranslation();
  const unsaved = connectionDraftStore((s) => s.draft !== null);
  return (
    <nav
      aria-label={t('nav.main')}
      data-testid="bottom-bar"
      className={`fixed inset-x-0 bottom-0 z-40 flex h-16 items-center justify-around border-t ${theme.mobileNavBg}`}
    >
      {ITEMS.map(({ href, label, Icon }) => {
        const current = path === href;
        const marked = unsaved && href === ROUTES.settings;
        return (
          <Link
            key={href}
            href={href}
            aria-current={current ? 'page' : undefined}
            aria-label={marked ? t('nav.settingsUnsaved') : undefined}
            data-testid={`bar-item-${href}`}
            className={`relative flex w-16 flex-col items-center gap-1 ${current ? primary.text : theme.textSec}`}
          >
            {marked && <UnsavedMark />}
            <Icon size={24} strokeWidth={current ? 2.5 : 2} />
            <span className="text-[10px] font-medium">{t(label)}</span>
          </Link>
        );
      })}
    </nav>
  );
}
