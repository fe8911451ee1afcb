// Joining and deleting rooms from the directory, in the order the stores
// expect.
import { chatroomsStore } from '../state/chatroomsStore';
import { openChatroomsStore } from '../state/openChatroomsStore';
import type { DirectoryRecord } from '../state/chatroomsStore';
import { joinChatroom, leaveChatroom } from '../state/rooms';
import { isJoinablePort } from './listing';

/** Joins a directory room; its room session starts from the joined list. A port no socket can reach is never joined. */
export function joinFromDirectory(record: DirectoryRecord): boolean {
  if (!isJoinablePort(record.port)) return false;
  joinChatroom({ id: record.id, name: record.name, ip: record.ip, port: record.port, supportsvelmora: false, version: '0' });
  return true;
}

/**
 * Removes the room from the directory and leaves it when joined. Answers
 * whether it was the room on screen, read before leaving clears that. The
 * pin stays, so the room shows pinned when it is found again.
 */
export function deleteFromDirectory(id: string): { wasCurrent: boolean } {
  const wasCurrent = openChatroomsStore.getState().currentChatroomId === id;
  chatroomsStore.getState().deleteChatroom(id);
  leaveChatroom(id);
  return { wasCurrent };
}
