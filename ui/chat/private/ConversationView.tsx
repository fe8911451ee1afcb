// The active private conversation in the room view's content slot: a header
// with the partner's picture, presence dot and nickname, and the
// conversation's messages, always scrolled to the newest.
import { useTranslation } from 'react-i18next';
import { Minimize2, User } from 'lucide-react';
import { minimiseConversation } from '../../state/users/conversations';
import { privateChatStore } from '../../state/lines/privateChatStore';
import type { Message } from '../../state/types';
import { usersStore } from '../../state/users/usersStore';
import { useTheme } from '../../theme/useTheme';
import { IconButton } from '../../shared/IconButton';
import { useEarlierLines } from '../history/useEarlierLines';
import { MessageList } from '../MessageList';
import { usePacedSelector } from '../usePacedSelector';
import { cardPicture } from '../userLook';
import { usePartnerPresent } from './ConversationTabs';

const EMPTY: readonly Message[] = Object.freeze([]);

export interface ConversationViewProps {
  roomId: string;
  userId: string;
  username: string;
  wide: boolean;
}

function PartnerAvatar({ roomId, userId, present }: { roomId: string; userId: string; present: boolean }) {
  const { isDark } = useTheme();
  const avatar = usersStore((s) => s.users[roomId]?.find((u) => u.userId === userId)?.avatar);
  const picture = cardPicture(avatar);
  return (
    <span className="relative shrink-0">
      {picture ? (
        <img src={picture} alt="" aria-hidden="true" referrerPolicy="no-referrer" className="size-10 rounded-full object-cover" />
      ) : (
        <span aria-hidden="true" className="flex size-10 items-center justify-center rounded-full bg-gray-400 text-white">
          <User size={14} />
        </span>
      )}
      <span
        data-testid="presence-dot"
        data-present={present}
        aria-hidden="true"
        className={`absolute right-0 bottom-0 size-3 rounded-full border-2 ${isDark ? 'border-slate-900' : 'border-white'} ${
          present ? 'bg-green-500' : 'bg-gray-400'
        }`}
      />
    </span>
  );
}

export function ConversationView({ roomId, userId, username, wide }: ConversationViewProps) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const present = usePartnerPresent(roomId, userId);
  const messages = usePacedSelector(privateChatStore, (s) => s.messages[roomId]?.[userId]) ?? EMPTY;
  const earlier = useEarlierLines(roomId, username);
  return (
    <section aria-label={t('private.with', { name: username })} data-testid="conversation-view" className="flex min-h-0 flex-1 flex-col">
      <header className={`flex h-14 shrink-0 items-center gap-3 border-b px-4 ${theme.border} ${theme.headerBg}`}>
        <PartnerAvatar roomId={roomId} userId={userId} present={present} />
        <h2 data-testid="conversation-name" className={`min-w-0 flex-1 truncate font-bold ${theme.textMain}`}>
          {username}
          <span className="sr-only">{present ? t('private.inRoom') : t('private.outOfRoom')}</span>
        </h2>
        <IconButton
          label={t('private.minimise')}
          icon={Minimize2}
          size={18}
          testId="minimise-conversation"
          onClick={() => minimiseConversation({ id: roomId, userId })}
          className={`flex shrink-0 items-center justify-center rounded-full p-1.5 ${theme.textSec} ${theme.itemHover}`}
        />
      </header>
      <MessageList key={roomId + userId} messages={messages} wide={wide} kind="private" place={{ id: roomId, userId }} {...earlier} />
    </section>
  );
}
