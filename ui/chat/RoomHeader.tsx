// The room view's header: the room's name and directory topic; the users
// button (narrow windows), the room's menu and the minimise button.
import { useTranslation } from 'react-i18next';
import { Minimize2, Users } from 'lucide-react';
import { useLocation } from 'wouter';
import { ROUTES } from '../shared/paths';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { usersStore } from '../state/users/usersStore';
import { useTheme } from '../theme/useTheme';
import { HorizontalScroller } from '../shared/HorizontalScroller';
import { IconButton } from '../shared/IconButton';
import { RoomMenu } from './menus/RoomMenu';
import { OwnLevelBadge } from './admin/OwnLevelBadge';
import { Topic } from '../shared/formatted/compactText';

export interface RoomHeaderProps {
  id: string;
  name: string;
  wide: boolean;
}

export function RoomHeader({ id, name, wide }: RoomHeaderProps) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const [, navigate] = useLocation();
  const topic = chatroomsStore((s) => s.chatrooms.find((r) => r.id === id)?.topic);
  const setShowMobileUsers = usersStore((s) => s.setShowMobileUsers);
  // Minimising keeps the room joined: its connection, lines and users stay.
  const minimise = () => {
    openChatroomsStore.getState().setCurrentChatroomId(null);
    navigate(ROUTES.chats);
  };
  const iconButton = `flex shrink-0 items-center justify-center rounded-full p-1.5 ${theme.textSec} ${theme.itemHover}`;
  return (
    <header
      data-testid="room-header"
      className={`relative z-20 flex h-14 shrink-0 items-center gap-2 border-b px-4 ${theme.border} ${theme.headerBg}`}
    >
      <div className="flex min-w-0 flex-1 flex-col justify-center">
        <div className="flex min-w-0 items-center gap-2">
          <h1 data-testid="room-name" className={`truncate text-base font-bold ${theme.textMain}`}>
            {name}
          </h1>
          <OwnLevelBadge roomId={id} />
        </div>
        {topic ? (
          <HorizontalScroller>
            <div data-testid="room-topic">
              <Topic text={topic} />
            </div>
          </HorizontalScroller>
        ) : null}
      </div>
      {!wide && (
        <IconButton
          label={t('room.users')}
          icon={Users}
          size={24}
          testId="users-button"
          onClick={() => setShowMobileUsers(true)}
          className={iconButton}
        />
      )}
      <RoomMenu roomId={id} className={iconButton} />
      <IconButton label={t('room.minimise')} icon={Minimize2} size={24} testId="minimise-room" onClick={minimise} className={iconButton} />
    </header>
  );
}
