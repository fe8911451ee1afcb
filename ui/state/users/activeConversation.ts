// Which private conversation is on screen. One conversation is active at a
// time, and it belongs to the room it was opened in: while another room is
// current that room shows its public list and its composer writes in public,
// and the conversation comes back when its room is current again. Without
// this, the composer of another room would write to whoever carries the same
// nickname there, and the local copy would land in the wrong room.
import { openChatroomsStore } from '../rooms/openChatroomsStore';
import { usersStore, type PrivateChatActive } from './usersStore';

/** The active conversation when it belongs to `roomId`, else null. */
export function activeConversationIn(active: PrivateChatActive, roomId: string | null): PrivateChatActive | null {
  return roomId !== null && active.userId !== '' && active.id === roomId ? active : null;
}

/** The active conversation of the current room, read once (outside React). */
export function currentActiveConversation(): PrivateChatActive | null {
  return activeConversationIn(usersStore.getState().privateChatActive, openChatroomsStore.getState().currentChatroomId);
}

/**
 * The active conversation of the current room, for components: the room view's
 * content slot and the composer's target. Redraws when either changes.
 */
export function useActiveConversation(): PrivateChatActive | null {
  const roomId = openChatroomsStore((s) => s.currentChatroomId);
  const active = usersStore((s) => s.privateChatActive);
  return activeConversationIn(active, roomId);
}
