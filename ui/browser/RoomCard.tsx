// One room of the directory: server badge, joined mark, users, delete and
// pin, name, topic, and the button that joins the room or goes to it.
import { useTranslation } from 'react-i18next';
import { Check, Pin, Trash2, Users } from 'lucide-react';
import { memo, useRef } from 'react';
import { useLocation } from 'wouter';
import { ROUTES } from '../shared/paths';
import { IconButton } from '../shared/IconButton';
import { passFocusOn } from '../shared/passFocusOn';
import { Topic } from '../shared/formatted/compactText';
import { HorizontalScroller } from '../shared/HorizontalScroller';
import { stripFormatting } from '../protocol/formatting';
import { chatroomsStore, type DirectoryRecord } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences } from '../state/profile/preferences';
import { networkTextFontStack } from '../theme/fonts';
import type { PrimaryThemeName } from '../theme/palettes';
import { useTheme } from '../theme/useTheme';
import { isJoinablePort, isVelmoraServer, serverBadge } from './listing';
import { notify } from '../notify/notify';
import { deleteFromDirectory, joinFromDirectory, undoDelete } from './roomActions';

// The idle "Unirse" fills with the primary colour under the pointer (written
// out so the style generator finds every class).
const JOIN_HOVER: Readonly<Record<PrimaryThemeName, string>> = {
  orange: 'hover:bg-orange-500',
  blue: 'hover:bg-blue-500',
  green: 'hover:bg-green-500',
  purple: 'hover:bg-purple-500',
  pink: 'hover:bg-pink-500',
  red: 'hover:bg-red-500',
};

export const RoomCard = memo(function RoomCard({ room, pinned }: { room: DirectoryRecord; pinned: boolean }) {
  const { theme, primary, isDark } = useTheme();
  const appFont = preferences((s) => s.appFont);
  const joined = openChatroomsStore((s) => s.openChatrooms.some((r) => r.id === room.id));
  const togglePinnedChatroom = chatroomsStore((s) => s.togglePinnedChatroom);
  const [, navigate] = useLocation();
  const networkFont = { fontFamily: networkTextFontStack(appFont) };
  const badge = serverBadge(room.server ?? '');
  const name = stripFormatting(room.name);
  const { t } = useTranslation();
  const pinLabel = pinned ? t('browser.card.unpin') : t('browser.card.pin');

  const card = useRef<HTMLElement>(null);
  const remove = () => {
    passFocusOn(card.current, '[data-testid="room-card"]', '[data-testid="room-delete"]', '[data-testid="room-search"]');
    const deleted = deleteFromDirectory(room.id);
    if (deleted.wasCurrent) navigate(ROUTES.chats);
    void notify(t('browser.card.deleted', { name }), { type: 'info', action: { label: t('shared.undo'), run: () => undoDelete(deleted) } });
  };
  const goToRoom = () => {
    openChatroomsStore.getState().setCurrentChatroomId(room.id);
    navigate(ROUTES.chatroom);
  };

  const iconButton = 'flex cursor-pointer items-center justify-center rounded-md p-1 transition-colors';
  const idleJoin = isDark ? 'bg-slate-700 text-slate-300' : 'bg-gray-200 text-gray-700';
  return (
    <article
      ref={card}
      data-testid="room-card"
      data-room-id={room.id}
      aria-label={name}
      className={`group flex min-w-0 flex-col gap-3 rounded-xl border p-4 transition-colors ${theme.cardBg} ${theme.cardBorder} ${primary.borderHover}`}
    >
      <div className="flex items-center justify-between gap-2">
        <div className="flex min-w-0 items-center gap-2">
          {badge !== '' && (
            <span
              data-testid="server-badge"
              data-velmora={isVelmoraServer(room.server ?? '') || undefined}
              style={networkFont}
              className={`truncate rounded-md border px-2 py-0.5 text-xs ${isVelmoraServer(room.server ?? '') ? primary.badgeVelmora : primary.badge}`}
            >
              {badge}
            </span>
          )}
          {joined && (
            <span
              data-testid="joined-mark"
              className="flex shrink-0 items-center gap-1 rounded-md border border-green-500/20 bg-green-500/10 px-1.5 py-0.5 text-[9px] font-bold uppercase text-green-500"
            >
              <Check size={10} aria-hidden="true" />
              {t('browser.card.open')}
            </span>
          )}
        </div>
        <div className="flex shrink-0 items-center gap-1">
          <span className={`mr-1 flex items-center gap-1 text-xs ${theme.textSec}`} title={t('browser.card.users')}>
            <Users size={14} aria-hidden="true" />
            <span data-testid="room-users">{room.users}</span>
          </span>
          <IconButton
            label={t('browser.card.delete')}
            testId="room-delete"
            icon={Trash2}
            size={18}
            onClick={remove}
            className={`${iconButton} text-red-500 md:text-slate-400 md:hover:text-red-500`}
          />
          <button
            type="button"
            onClick={() => togglePinnedChatroom(room.id)}
            title={pinLabel}
            aria-label={pinLabel}
            aria-pressed={pinned}
            className={`${iconButton} ${pinned ? primary.text : 'text-yellow-500 md:text-slate-400 md:hover:text-yellow-500'}`}
          >
            <Pin size={18} aria-hidden="true" className={pinned ? primary.fill : ''} />
          </button>
        </div>
      </div>
      <h2
        data-testid="room-name"
        style={networkFont}
        className={`truncate text-lg font-semibold transition-colors ${theme.textMain} ${primary.textGroupHover}`}
      >
        {name}
      </h2>
      <div className={`rounded-lg px-2 py-1 ${theme.topicContainerBg}`}>
        <HorizontalScroller>
          <Topic text={room.topic ? room.topic : room.name} />
        </HorizontalScroller>
      </div>
      {joined ? (
        <button
          type="button"
          onClick={goToRoom}
          className="w-full cursor-pointer rounded-lg border border-green-500/20 bg-green-500/10 py-2 font-medium text-green-500"
        >
          {t('browser.card.goToRoom')}
        </button>
      ) : isJoinablePort(room.port) ? (
        <button
          type="button"
          onClick={() => joinFromDirectory(room)}
          className={`w-full cursor-pointer rounded-lg py-2 font-medium transition-colors hover:text-white ${idleJoin} ${JOIN_HOVER[primary.name]}`}
        >
          {t('browser.card.join')}
        </button>
      ) : (
        <button type="button" disabled className={`w-full cursor-not-allowed rounded-lg py-2 font-medium opacity-60 ${idleJoin}`}>
          {t('browser.card.badPort')}
        </button>
      )}
    </article>
  );
});
