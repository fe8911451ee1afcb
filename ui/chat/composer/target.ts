// Where the composer writes: the room on screen and, while one of its private
// conversations is open, that conversation's partner.
import { currentActiveConversation, useActiveConversation } from '../../state/users/activeConversation';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';

export interface PrivatePeer {
  userId: string;
  username: string;
}

export interface ComposerTarget {
  roomId: string;
  peer: PrivatePeer | null;
}

/** History key: the room id, or the room id immediately followed by the partner's user id. */
export function conversationKey(target: ComposerTarget): string {
  return target.peer ? target.roomId + target.peer.userId : target.roomId;
}

/** The target of this moment, or null when no room is on screen. */
export function currentTarget(): ComposerTarget | null {
  const roomId = openChatroomsStore.getState().currentChatroomId;
  if (!roomId) return null;
  // Only a conversation of this room: one opened in another room is not written to here.
  const active = currentActiveConversation();
  return { roomId, peer: active ? { userId: active.userId, username: active.username } : null };
}

/** Whether a private conversation of the current room is on screen (the GIF button is public only). */
export function usePrivateActive(): boolean {
  return useActiveConversation() !== null;
}

/** The conversation key of what is on screen, or null with no room: the composer's drafts and kept media follow it. */
export function useComposerKey(): string | null {
  const roomId = openChatroomsStore((s) => s.currentChatroomId);
  const active = useActiveConversation();
  if (roomId === null) return null;
  return conversationKey({ roomId, peer: active ? { userId: active.userId, username: active.username } : null });
}
