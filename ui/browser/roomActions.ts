// Joining and deleting rooms from the directory, in the order the stores
// expect.
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import type { DirectoryRecord } from '../state/rooms/roomDirectory';
import { joinChatroom, leaveChatroom, type JoinRecord } from '../state/rooms/rooms';
import { isJoinablePort } from './listing';

/** Joins a directory room; its room session starts from the joined list. A port no socket can reach is never joined. */
export function joinFromDirectory(record: DirectoryRecord): boolean {
  if (!isJoinablePort(record.port)) return false;
  joinChatroom({ id: record.id, name: record.name, ip: record.ip, port: record.port, supportsvelmora: false, version: '0' });
  return true;
}

/** What a delete took away, so that "Deshacer" can put it back. */
export interface DeletedRoom {
  record: DirectoryRecord | null;
  /** Its place in the directory. */
  index: number;
  /** It was joined (with these details) and is joined again on undo. */
  joined: JoinRecord | null;
  wasCurrent: boolean;
}

/**
 * Removes the room from the directory and leaves it when joined. Answers
 * whether it was the room on screen, read before leaving clears that, and
 * what is needed to undo it. The pin stays, so the room shows pinned when it
 * is found again (or put back).
 */
export function deleteFromDirectory(id: string): DeletedRoom {
  const { openChatrooms, currentChatroomId } = openChatroomsStore.getState();
  const chatrooms = chatroomsStore.getState().chatrooms;
  const index = chatrooms.findIndex((r) => r.id === id);
  const open = openChatrooms.find((r) => r.id === id);
  const deleted: DeletedRoom = {
    record: index >= 0 ? chatrooms[index] : null,
    index,
    joined: open ? { id: open.id, name: open.name, ip: open.ip, port: open.port } : null,
    wasCurrent: currentChatroomId === id,
  };
  chatroomsStore.getState().deleteChatroom(id);
  leaveChatroom(id);
  return deleted;
}

/** "Deshacer": the record goes back to its place and a room that was joined is joined again. */
export function undoDelete(deleted: DeletedRoom): void {
  if (deleted.record) chatroomsStore.getState().restoreChatroom(deleted.record, deleted.index);
  if (deleted.joined) joinChatroom(deleted.joined);
}

/** How long "Deshacer" is offered after a room is deleted. */
export const UNDO_DELETE_MS = 5_000;
