// Joining and leaving a room: the store actions in the order every caller
// must use.
import { connectionPoolStore } from './connectionPoolStore';
import { forgetRoomConversations } from './conversations';
import { modalStore } from './modalStore';
import { openChatroomsStore } from './openChatroomsStore';
import { privateChatStore } from './privateChatStore';
import { publicChatStore } from './publicChatStore';
import { roomStatusStore } from './roomStatusStore';
import type { RoomRecord } from './types';
import { unreadStore } from './unreadStore';
import { usersStore } from './usersStore';

export type JoinRecord = Pick<RoomRecord, 'id' | 'name' | 'ip' | 'port'> & Partial<RoomRecord>;

/** Adding the room to openChatrooms is what starts its room session. */
export function joinChatroom(room: JoinRecord): void {
  openChatroomsStore.getState().openChatroom(room);
  publicChatStore.getState().createChatSpace({ id: room.id });
  privateChatStore.getState().createChatSpace({ id: room.id });
  usersStore.getState().createUsersSpace({ id: room.id });
}

/**
 * Removing the room from openChatrooms ends its session, which closes the
 * connection. Unfinished clips and pictures of the room are dropped too, so a
 * stalled transfer cannot outlive the room, and so are its conversations'
 * marks and its active conversation, so joining it again starts clean.
 */
export function leaveChatroom(id: string): void {
  forgetRoomConversations(id);
  openChatroomsStore.getState().closeChatroom(id);
  publicChatStore.getState().deleteChatSpace({ id });
  privateChatStore.getState().deleteChatSpace({ id });
  usersStore.getState().deleteUsersSpace({ id });
  publicChatStore.getState().discardAssemblies({ id });
  privateChatStore.getState().discardAssemblies({ id });
}

/** The room is replaced by another one the server sent us to. */
export function replaceChatroom(oldId: string, room: JoinRecord): void {
  joinChatroom(room);
  forgetRoomConversations(oldId);
  usersStore.getState().deleteUsersSpace({ id: oldId });
  publicChatStore.getState().deleteChatSpace({ id: oldId });
  privateChatStore.getState().deleteChatSpace({ id: oldId });
  openChatroomsStore.getState().closeChatroom(oldId);
  publicChatStore.getState().discardAssemblies({ id: oldId });
  privateChatStore.getState().discardAssemblies({ id: oldId });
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
}
