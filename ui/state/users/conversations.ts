// What the user does to private conversations, as one place for the order of
// store actions: opening one from the user card, pressing its tab, minimising
// and closing it. Minimising and closing clear the unread and the announced
// marks, so the next private message from that partner alerts again.
import { privateChatStore } from '../lines/privateChatStore';
import { usersStore } from './usersStore';
import { unreadStore } from '../lines/unreadMarks';

export interface ConversationRef {
  /** Room identifier. */
  id: string;
  userId: string;
  username: string;
}

/** "Privado" on the user card: the conversation becomes active (created when new); the card and the user panel close. */
export function openConversation({ id, userId, username }: ConversationRef): void {
  const users = usersStore.getState();
  users.setPrivateChatActive({ userId, id, username });
  privateChatStore.getState().createUserChatSpace({ id, userId, username });
  users.openUserDetail({ id: '', user: null, openWindow: false });
  users.setShowMobileUsers(false);
}

/** Pressing a conversation's tab makes it active and marks it read. */
export function selectConversation({ id, userId, username }: ConversationRef): void {
  usersStore.getState().setPrivateChatActive({ userId, id, username });
  privateChatStore.getState().setHasNewMessages({ id, userId, value: false });
}

function clearMarks(id: string, userId: string): void {
  const chats = privateChatStore.getState();
  chats.setHasNotified({ id, userId, value: false });
  chats.setHasNewMessages({ id, userId, value: false });
}

function isActive(id: string, userId: string): boolean {
  const active = usersStore.getState().privateChatActive;
  return active.userId === userId && active.id === id;
}

/** Back to the room's public list; the conversation and its tab stay. */
export function minimiseConversation({ id, userId }: Pick<ConversationRef, 'id' | 'userId'>): void {
  clearMarks(id, userId);
  usersStore.getState().unsetPrivateChatActive();
}

/**
 * The tab's close button: the marks are cleared before the conversation is
 * deleted (clearing after would leave a mark behind for a conversation that
 * no longer exists); the active conversation ends only when it was this one.
 */
export function closeConversation({ id, userId }: Pick<ConversationRef, 'id' | 'userId'>): void {
  clearMarks(id, userId);
  unreadStore.getState().forgetConversation({ id, userId });
  privateChatStore.getState().deleteUserChatSpace({ id, userId });
  if (isActive(id, userId)) usersStore.getState().unsetPrivateChatActive();
}

/** When a room is left: its conversations' marks go, and its active conversation ends. */
export function forgetRoomConversations(id: string): void {
  for (const { userId } of privateChatStore.getState().list[id] ?? []) clearMarks(id, userId);
  unreadStore.getState().forgetRoom(id);
  if (usersStore.getState().privateChatActive.id === id) usersStore.getState().unsetPrivateChatActive();
}
