// The current room's users: the "Conectados" sidebar of wide windows and the
// "Usuarios Conectados" panel of narrow ones. Friends come first, with a
// star; within each part users stay in the order the room announced them. Pressing a row opens the user card; a right press, or
// the menu key (Shift+F10) on a row, opens its context menu.
import { Star, X } from 'lucide-react';
import { memo, useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { useAttention } from '../../state/attention/attentionStore';
import { friendsFirst } from '../../state/attention/friendPresence';
import { usersStore } from '../../state/users/usersStore';
import type { UserRecord } from '../../state/types';
import { useTheme } from '../../theme/useTheme';
import { IconButton } from '../../shared/IconButton';
import { UserInfoParser } from '../../shared/formatted/compactText';
import './userPanel.css';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { levelColor, listPicture } from '../userLook';
import { UserAvatar } from './UserAvatar';
import { opensContextMenu } from '../../shared/menu/menuKeys';
import { UserRowMenu } from '../menus/UserRowMenu';

const EMPTY: readonly UserRecord[] = Object.freeze([]);

/** The personal message under a nickname: 9 px capitals on no background. */
const PERSONAL_MESSAGE: CSSProperties = { fontSize: 9, backgroundColor: 'transparent', textTransform: 'uppercase' };

function openCard(roomId: string, user: UserRecord): void {
  usersStore.getState().openUserDetail({ id: roomId, user, openWindow: true });
}

const UserRow = memo(function UserRow({ roomId, user, large, friend }: { roomId: string; user: UserRecord; large: boolean; friend: boolean }) {
  const { theme } = useTheme();
  const { t } = useTranslation();
  const color = levelColor(user.level);
  const row = useRef<HTMLButtonElement>(null);
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);
  const closeMenu = (restoreFocus: boolean) => {
    setMenuAt(null);
    if (restoreFocus) row.current?.focus();
  };
  return (
    <li>
      <button
        ref={row}
        type="button"
        data-testid="user-row"
        data-user-id={user.userId}
        aria-haspopup="menu"
        aria-expanded={menuAt !== null}
        onClick={() => openCard(roomId, user)}
        onContextMenu={(e) => {
          e.preventDefault();
          setMenuAt({ x: e.clientX, y: e.clientY });
        }}
        onKeyDown={(e) => {
          if (!opensContextMenu(e)) return;
          e.preventDefault();
          const rect = e.currentTarget.getBoundingClientRect();
          setMenuAt({ x: rect.left + 16, y: rect.bottom });
        }}
        className={`flex w-full cursor-pointer items-center gap-3 rounded-lg px-3 py-2 text-left transition-transform hover:scale-[1.02] ${theme.itemHover}`}
      >
        <UserAvatar
          username={user.username}
          picture={listPicture(user.avatar)}
          className={large ? 'size-14 rounded-xl' : 'size-10 rounded-lg'}
          textClassName={large ? 'text-lg' : 'text-sm'}
        />
        <span className="flex min-w-0 flex-1 flex-col">
          <span
            data-testid="user-name"
            className={`truncate font-semibold ${large ? 'text-lg' : 'text-sm'} ${color ? '' : theme.textMain}`}
            style={color ? { color } : undefined}
          >
            {friend ? (
              <span data-testid="friend-star" title={t('attention.friend')} className="mr-1 inline-block align-[-2px] text-amber-400">
                <Star size={12} fill="currentColor" aria-hidden="true" />
                <span className="sr-only">{t('attention.friend')}: </span>
              </span>
            ) : null}
            {user.username}
          </span>
          {user.personalMessage ? (
            <span data-testid="user-personal-message" className="min-w-0 overflow-hidden">
              <UserInfoParser text={user.personalMessage} fg={1} {...PERSONAL_MESSAGE} />
            </span>
          ) : null}
        </span>
      </button>
      {menuAt ? <UserRowMenu roomId={roomId} user={user} at={menuAt} onClose={closeMenu} /> : null}
    </li>
  );
});

function UserRows({ roomId, large }: { roomId: string; large: boolean }) {
  const users = usersStore((s) => s.users[roomId]) ?? EMPTY;
  const friends = useAttention((s) => s.friends);
  const friendSet = useMemo(() => new Set(friends), [friends]);
  const ordered = useMemo(() => friendsFirst(users, (name) => friendSet.has(name)), [users, friendSet]);
  return (
    <ul data-testid="user-rows" className="scrollbar-thin min-h-0 flex-1 space-y-1 overflow-y-auto p-2">
      {ordered.map((user) => (
        <UserRow key={user.userId} roomId={roomId} user={user} large={large} friend={friendSet.has(user.username)} />
      ))}
    </ul>
  );
}

/** Wide windows: the list beside the main column. */
export function UserSidebar({ roomId }: { roomId: string }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  return (
    <aside aria-label={t('users.online')} data-testid="user-sidebar" className={`flex w-[280px] shrink-0 flex-col ${theme.sidebarBg}`}>
      <h2 className={`flex h-14 shrink-0 items-center border-b px-4 text-xs font-bold tracking-wider uppercase ${theme.border} ${theme.textSec}`}>
        {t('users.online')}
      </h2>
      <UserRows roomId={roomId} large={false} />
    </aside>
  );
}

/** Narrow windows: the list over the whole room view while `showMobileUsers` is set. */
export function UserPanel({ roomId }: { roomId: string }) {
  const show = usersStore((s) => s.showMobileUsers);
  if (!show) return null;
  return <OpenUserPanel roomId={roomId} />;
}

function OpenUserPanel({ roomId }: { roomId: string }) {
  const { t } = useTranslation();
  const { theme, isDark } = useTheme();
  const panel = useRef<HTMLDivElement>(null);
  const close = () => usersStore.getState().setShowMobileUsers(false);
  useDialogFocus(panel, close);
  return (
    <div
      ref={panel}
      role="dialog"
      aria-modal="true"
      aria-label={t('users.onlineUsers')}
      data-testid="user-panel"
      tabIndex={-1}
      className={`slide-in-right absolute inset-0 z-40 flex flex-col outline-none ${isDark ? 'bg-slate-900' : 'bg-white'}`}
    >
      <div className={`flex h-14 shrink-0 items-center justify-between border-b px-4 ${theme.border}`}>
        <h2 className={`text-lg font-bold ${theme.textMain}`}>{t('users.onlineUsers')}</h2>
        <IconButton
          label={t('shared.close')}
          icon={X}
          size={24}
          testId="user-panel-close"
          onClick={close}
          className={`flex items-center justify-center rounded-full p-1.5 ${theme.textSec} ${theme.itemHover}`}
        />
      </div>
      <UserRows roomId={roomId} large />
    </div>
  );
}
