import { useTranslation } from 'react-i18next';
import { ChevronLeft } from 'lucide-react';
import { useLocation } from 'wouter';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { useTheme } from '../../theme/useTheme';
import { roomInitials } from '../../shared/initials';
import { ROUTES } from '../../shared/paths';
import { RoomLevelMark } from '../../shared/RoomLevelMark';
import { UnreadMarks } from '../../shared/UnreadMarks';
import { selectRoom } from './roomSelection';

/** Narrow windows, in the room view: back, then a sideways row of joined rooms. */
export function RoomStrip() {
  const { theme, primary, isDark } = useTheme();
  const { t } = useTranslation();
  const [, navigate] = useLocation();
  const rooms = openChatroomsStore((s) => s.openChatrooms);
  const currentId = openChatroomsStore((s) => s.currentChatroomId);
  return (
    <nav aria-label={t('nav.openRooms')} data-testid="room-strip" className={`flex h-16 shrink-0 items-center border-b ${theme.mobileNavBg}`}>
      <button
        type="button"
        title={t('nav.backToRooms')}
        data-testid="back-button"
        onClick={() => navigate(ROUTES.chats)}
        className={`flex h-14 w-14 shrink-0 flex-col items-center justify-center gap-0.5 ${theme.textSec}`}
      >
        <ChevronLeft size={24} strokeWidth={2.5} />
        <span className="text-[9px] font-medium">{t('nav.back')}</span>
      </button>
      <span aria-hidden="true" className={`h-8 w-px shrink-0 ${isDark ? 'bg-slate-800' : 'bg-gray-200'}`} />
      {/* The row scrolls sideways, so it clips above and below too: it takes the
          strip's full height and sets the buttons low enough that the unread
          marks over their top corner stay inside it. */}
      <div className="scrollbar-hidden flex min-w-0 flex-1 items-start gap-1 self-stretch overflow-x-auto px-2 pt-2">
        {rooms.map((room) => {
          const current = room.id === currentId;
          return (
            <button
              key={room.id}
              type="button"
              title={room.name}
              aria-current={current ? 'true' : undefined}
              data-testid="room-button"
              data-room-id={room.id}
              onClick={() => selectRoom(room.id)}
              className={`flex w-14 shrink-0 flex-col items-center gap-0.5 ${current ? primary.text : theme.textSec}`}
            >
              <span
                data-testid="room-initials"
                className={`relative flex h-10 w-10 items-center justify-center rounded-full text-xs font-bold ${
                  current ? primary.lightBg : 'bg-transparent'
                }`}
              >
                {roomInitials(room.name)}
                <UnreadMarks id={room.id} />
                <RoomLevelMark id={room.id} className="absolute -bottom-1 -left-1 rounded-full bg-slate-500 p-0.5 text-white shadow" />
              </span>
              <span className="block max-w-14 truncate text-[9px]">{room.name}</span>
            </button>
          );
        })}
      </div>
    </nav>
  );
}
