import { Globe, Layers, Search, Settings, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'wouter';
import { connectionDraftStore } from '../../settings/connectionDraft';
import { DarkModeToggle } from '../../theme/DarkModeToggle';
import { useTheme } from '../../theme/useTheme';
import { ROUTES } from '../../shared/paths';
import { ActiveBar } from './ActiveBar';
import { ConnectivityDot } from './ConnectivityDot';
import { DoNotDisturbToggle } from '../../shared/DoNotDisturbToggle';
import { FriendsButton } from '../../shared/FriendsPanel';
import { LogoTile } from './LogoTile';
import { UnsavedMark } from './UnsavedMark';

function RailItem({ href, label, Icon, current }: { href: string; label: string; Icon: LucideIcon; current: boolean }) {
  const { theme, primary, isDark } = useTheme();
  return (
    <Link
      href={href}
      aria-current={current ? 'page' : undefined}
      data-testid={`rail-item-${href}`}
      className={`group relative flex w-full flex-col items-center gap-1 ${current ? primary.text : `${theme.textSec} ${primary.textHover}`}`}
    >
      {current && <ActiveBar />}
      <span
        className={`rounded-xl p-3 transition-colors ${current ? primary.lightBg : isDark ? 'group-hover:bg-slate-800' : 'group-hover:bg-gray-100'}`}
      >
        <Icon size={24} strokeWidth={current ? 2.5 : 2} />
      </span>
      <span className="text-[10px] font-medium">{label}</span>
    </Link>
  );
}

/** Wide windows, outside the room view. */
export function MainRail({ path, online }: { path: string; online: boolean }) {
  const { theme, primary } = useTheme();
  const { t } = useTranslation();
  const inSettings = path === ROUTES.settings;
  const unsaved = connectionDraftStore((s) => s.draft !== null);
  return (
    <nav aria-label={t('nav.main')} data-testid="main-rail" className={`flex w-20 shrink-0 flex-col items-center gap-6 border-r py-6 ${theme.navBg}`}>
      <LogoTile />
      <RailItem href={ROUTES.chatrooms} label={t('nav.explore')} Icon={Globe} current={path === ROUTES.chatrooms} />
      <RailItem href={ROUTES.chats} label={t('nav.myRooms')} Icon={Layers} current={path === ROUTES.chats} />
      <RailItem href={ROUTES.search} label={t('nav.search')} Icon={Search} current={path === ROUTES.search || path === ROUTES.history} />
      <div className="mt-auto flex flex-col items-center gap-4">
        <FriendsButton />
        <DoNotDisturbToggle />
        <DarkModeToggle />
        <ConnectivityDot online={online} />
        <Link
          href={ROUTES.settings}
          title={unsaved ? t('nav.settingsUnsaved') : t('nav.settings')}
          aria-label={unsaved ? t('nav.settingsUnsaved') : t('nav.settings')}
          aria-current={inSettings ? 'page' : undefined}
          data-testid="rail-settings"
          className={`relative p-1 transition-colors ${inSettings ? primary.text : `${theme.textSec} ${primary.textHover}`}`}
        >
          <Settings size={20} />
          {unsaved && <UnsavedMark />}
        </Link>
      </div>
    </nav>
  );
}
