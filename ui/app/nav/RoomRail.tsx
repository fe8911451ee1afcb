import { useTranslation } from 'react-i18next';
import { ChevronLeft } from 'lucide-react';
import { useLocation } from 'wouter';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import type { RoomRecord } from '../../state/types';
import { useTheme } from '../../theme/useTheme';
import { roomInitials } from '../../shared/initials';
import { ROUTES } from '../../shared/paths';
import { RoomLevelMark } from '../../shared/RoomLevelMark';
import { UnreadMarks } from '../../shared/UnreadMarks';
import { ActiveBar } from './ActiveBar';
import { LogoTile } from './LogoTile';
import { selectRoom } from './roomSelection';

function RailRoom({ room, current }: { room: RoomRecord; current: boolean }) {
  const { theme, primary, isDark } = useTheme();
  const idle = isDark ? 'bg-slate-800 group-hover:bg-slate-700' : 'bg-gray-100 group-hover:bg-gray-200';
  return (
    <button
      type="button"
      title={room.name}
      aria-current={current ? 'true' : undefined}
      data-testid="room-button"
      data-room-id={room.id}
      onClick={() => selectRoom(room.id)}
      className={`group relative flex w-full shrink-0 flex-col items-center gap-1 ${current ? primary.text : theme.textSec}`}
    >
      {current && <ActiveBar />}
      <span
        data-testid="room-initials"
        className={`relative flex h-10 w-10 items-center justify-center rounded-xl text-xs font-bold transition-colors ${
          current ? primary.lightBg : idle
        }`}
      >
        {roomInitials(room.name)}
        <UnreadMarks id={room.id} />
        <RoomLevelMark id={room.id} className="absolute -bottom-1 -left-1 rounded-full bg-slate-500 p-0.5 text-white shadow" />
      </span>
      <span className="block max-w-16 truncate text-[9px]">{room.name}</span>
    </button>
  );
}

/** Wide windows, in the room view: home, back, and one button per joined room. */
export function RoomRail() {
  const { theme, isDark } = useTheme();
  const { t } = useTranslation();
  const [, navigate] = useLocation();
  const rooms = openChatroomsStore((s) => s.openChatrooms);
  const currentId = openChatroomsStore((s) => s.currentChatroomId);
  return (
    <nav
      aria-label={t('nav.openRooms')}
      data-testid="room-rail"
      className={`flex w-20 shrink-0 flex-col items-center gap-4 border-r py-4 ${theme.navBg}`}
    >
      <LogoTile title={t('nav.home')} onClick={() => navigate(ROUTES.chatrooms)} />
      <button
        type="button"
        title={t('nav.backToRooms')}
        data-testid="back-button"
        onClick={() => navigate(ROUTES.chats)}
        className={`flex flex-col items-center gap-1 ${theme.textSec} hover:opacity-80`}
      >
        <ChevronLeft size={24} strokeWidth={2.5} />
        <span className="text-[10px] font-medium">{t('nav.back')}</span>
      </button>
      <span aria-hidden="true" className={`h-px w-10 shrink-0 ${isDark ? 'bg-slate-800' : 'bg-gray-200'}`} />
      <div className="scrollbar-hidden flex w-full min-h-0 flex-1 flex-col items-center gap-3 overflow-y-auto pt-1.5">
        {rooms.map((room) => (
          <RailRoom key={room.id} room={room} current={room.id === currentId} />
        ))}
      </div>
    </nav>
  );
}
