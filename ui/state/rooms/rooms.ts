// Joining and leaving a room: the store actions in the order every caller
// must use.
import { connectionPoolStore } from './connectionPoolStore';
import { forgetRoomConversations } from '../users/conversations';
import { composerDrafts } from '../lines/composerDrafts';
import { failedMediaStore } from '../media/unsentMedia';
import { friendArrivals, friendJoinStore } from '../attention/friendArrivals';
import { loginNamesStore } from './loginNames';
import { modalStore } from '../modalStore';
import { openChatroomsStore } from './openChatroomsStore';
import { privateChatStore } from '../lines/privateChatStore';
import { publicChatStore } from '../lines/publicChatStore';
import { roomStatusStore } from './connectionStatus';
import { forgetAllRoomMedia, forgetRoomMedia } from '../media/mediaBudget';
import type { RoomRecord } from '../types';
import { unreadStore } from '../lines/unreadMarks';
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
 * Everything kept about a joined room, dropped in one order. Closing it first
 * ends its session (which closes the connection) before its spaces go, so
 * nothing the session writes on the way out lands in a space already gone.
 * Unfinished clips and pictures are dropped too, so a stalled transfer cannot
 * outlive the room, and so are its conversations' marks and its active
 * conversation, so joining it again starts clean.
 */
function dropRoom(id: string): void {
  forgetRoomConversations(id);
  openChatroomsStore.getState().closeChatroom(id);
  publicChatStore.getState().deleteChatSpace({ id });
  privateChatStore.getState().deleteChatSpace({ id });
  usersStore.getState().deleteUsersSpace({ id });
  publicChatStore.getState().discardAssemblies({ id });
  privateChatStore.getState().discardAssemblies({ id });
  forgetRoomMedia(id);
  forgetComposerState(id);
  friendArrivals.forget(id);
}

/** What the composer kept for a room (half-typed lines, clips and pictures not sent) goes with it. */
function forgetComposerState(id: string): void {
  composerDrafts.forgetRoom(id);
  failedMediaStore.getState().forgetRoom(id);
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

/** Back to the start of the program (tests and the benchmark). */
export function resetRoomStores(): void {
  for (const socket of Object.values(connectionPoolStore.getState().pool)) {
    try {
      socket.close();
    } catch {
      // already closed
    }
  }
  connectionPoolStore.setState({ pool: {} });
  openChatroomsStore.setState(openChatroomsStore.getInitialState(), true);
  publicChatStore.setState(publicChatStore.getInitialState(), true);
  privateChatStore.setState(privateChatStore.getInitialState(), true);
  usersStore.setState(usersStore.getInitialState(), true);
  modalStore.setState(modalStore.getInitialState(), true);
  roomStatusStore.setState(roomStatusStore.getInitialState(), true);
  unreadStore.setState(unreadStore.getInitialState(), true);
  forgetAllRoomMedia();
  loginNamesStore.setState(loginNamesStore.getInitialState(), true);
  failedMediaStore.setState(failedMediaStore.getInitialState(), true);
  composerDrafts.clear();
  friendArrivals.clear();
  friendJoinStore.setState({ lastJoin: null });
}
