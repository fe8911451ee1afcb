// The strip of private conversation tabs under the room header: one tab per
// conversation of the room, in the order they began. The speech bubble is
// green while the partner is in the room, red once they left, and filled
// while the conversation has unread messages.
import { useTranslation } from 'react-i18next';
import { MessageCircle, X } from 'lucide-react';
import { memo } from 'react';
import { closeConversation, selectConversation } from '../../state/users/conversations';
import { conversationKey, privateChatStore, type Conversation } from '../../state/lines/privateChatStore';
import { usersStore } from '../../state/users/usersStore';
import { useTheme } from '../../theme/useTheme';
import { HorizontalScroller } from '../../shared/HorizontalScroller';
import { IconButton } from '../../shared/IconButton';
import { focusComposer } from '../composer/focusComposer';

const GREEN = '#00c758';
const RED = '#fb2c36';

/** Whether the partner is in the room's user list now. */
export function usePartnerPresent(roomId: string, userId: string): boolean {
  return usersStore((s) => s.users[roomId]?.some((u) => u.userId === userId) ?? false);
}

const ConversationTab = memo(function ConversationTab({
  roomId,
  conversation,
  active,
}: {
  roomId: string;
  conversation: Conversation;
  active: boolean;
}) {
  const { isDark, primary } = useTheme();
  const { t } = useTranslation();
  const { userId, username } = conversation;
  const present = usePartnerPresent(roomId, userId);
  const unread = privateChatStore((s) => s.hasNewMessages[conversationKey(roomId, userId)] === true);
  const look = active
    ? `border border-b-0 ${primary.text} ${isDark ? 'border-slate-700 bg-slate-800' : 'border-gray-200 bg-white'}`
    : `border border-transparent ${isDark ? 'text-slate-400 hover:bg-slate-800/60 hover:text-slate-200' : 'text-gray-500 hover:bg-gray-100 hover:text-gray-700'}`;
  const color = present ? GREEN : RED;
  return (
    <div
      data-testid="conversation-tab"
      data-user-id={userId}
      data-active={active}
      data-present={present}
      data-unread={unread}
      className={`flex shrink-0 items-center gap-1 rounded-t-lg pr-1 text-sm transition-colors ${look}`}
    >
      <button
        type="button"
        aria-current={active ? 'true' : undefined}
        onClick={() => selectConversation({ id: roomId, userId, username })}
        className="flex cursor-pointer items-center gap-1 py-1.5 pl-3 font-medium"
      >
        <MessageCircle size={14} aria-hidden="true" data-testid="tab-icon" style={{ color }} fill={unread ? GREEN : 'none'} />
        <span>{username}</span>
        <span className="sr-only">
          {present ? t('private.inRoom') : t('private.outOfRoom')}
          {unread ? t('private.unread') : ''}
        </span>
      </button>
      <IconButton
        label={t('private.close')}
        icon={X}
        size={18}
        testId="conversation-tab-close"
        onClick={() => {
          closeConversation({ id: roomId, userId });
          // The pressed button is gone with its tab: the focus goes where one writes.
          focusComposer();
        }}
        className="flex items-center justify-center rounded p-0.5 opacity-70 hover:opacity-100"
      />
    </div>
  );
});

const NONE: readonly Conversation[] = Object.freeze([]);

/** Absent while the room has no private conversation. */
export function ConversationTabs({ roomId, activeUserId }: { roomId: string; activeUserId: string | null }) {
  const { t } = useTranslation();
  const { theme, isDark } = useTheme();
  const list = privateChatStore((s) => s.list[roomId]) ?? NONE;
  if (list.length === 0) return null;
  return (
    <nav
      aria-label={t('private.tabs')}
      data-testid="conversation-tabs"
      className={`shrink-0 border-b px-2 pt-1.5 ${theme.border} ${isDark ? 'bg-slate-950' : 'bg-white'}`}
    >
      <HorizontalScroller showButtons>
        <div className="flex items-end gap-1">
          {list.map((c) => (
            <ConversationTab key={c.userId} roomId={roomId} conversation={c} active={c.userId === activeUserId} />
          ))}
        </div>
      </HorizontalScroller>
    </nav>
  );
}
