// Joining and leaving a room: the store actions in the order every caller
// must use.
import { forgetRoomConversations } from '../users/conversations';
import { openChatroomsStore } from './openChatroomsStore';
import { privateChatStore } from '../lines/privateChatStore';
import { publicChatStore } from '../lines/publicChatStore';
import { dropRoomParts, resetRoomParts } from './roomParts';
import type { RoomRecord } from '../types';
import { usersStore } from '../users/usersStore';

export type JoinRecord = Pick<RoomRecord, 'id' | 'name' | 'ip' | 'port'> & Partial<RoomRecord>;

/** Adding the room to openChatrooms is what starts its room session. */
export function joinChatroom(room: JoinRecord): void {
  openChatroomsStore.getState().openChatroom(room);
  publicChatStore.getState().createChatSpace({ id: room.id });
  privateChatStore.getState().createChatSpace({ id: room.id });
  usersStore.getState().createUsersSpace({ id: room.id });
}

/**
 * Everything kept about a joined room, dropped in one order. Its
 * conversations' marks and active conversation go first, so joining it again
 * starts clean; closing it then ends its session (which closes the
 * connection) before the other stores drop their part (roomParts.ts), so
 * nothing the session writes on the way out lands in a space already gone.
 * Unfinished clips and pictures go too, so a stalled transfer cannot outlive
 * the room.
 */
function dropRoom(id: string): void {
  forgetRoomConversations(id);
  openChatroomsStore.getState().closeChatroom(id);
  dropRoomParts(id);
}

/** The user leaves the room. */
export function leaveChatroom(id: string): void {
  dropRoom(id);
}

/** The room is replaced by another one the server sent us to. */
export function replaceChatroom(oldId: string, room: JoinRecord): void {
  joinChatroom(room);
  dropRoom(oldId);
}

/** Back to the start of the program (tests and the benchmark): every store that keeps rooms starts over. */
export function resetRoomStores(): void {
  resetRoomParts();
}
