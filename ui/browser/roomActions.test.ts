// Deleting a room from the directory and taking it back with "Deshacer".
import { beforeEach, describe, expect, it } from 'vitest';
import { chatroomsStore, type DirectoryRecord } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { deleteFromDirectory, undoDelete } from './roomActions';

const record = (port: number, extra: Partial<DirectoryRecord> = {}): DirectoryRecord => ({
  id: `127.0.0.1:${port}`,
  name: `Sala ${port}`,
  ip: '127.0.0.1',
  port,
  topic: '',
  users: 3,
  lastUpdate: '',
  server: 'sb0t',
  ...extra,
});
const a = record(1);
const b = record(2, { topic: 'la de en medio' });
const c = record(3);
const ids = () => chatroomsStore.getState().chatrooms.map((r) => r.id);
const joined = () => openChatroomsStore.getState().openChatrooms.map((r) => r.id);

beforeEach(() => {
  resetRoomStores();
  chatroomsStore.setState({ chatrooms: [a, b, c], pinnedChatrooms: [b.id] });
});

describe('delete and undo', () => {
  it('a joined, pinned room on screen: deleted and left; undo puts the record back in its place and joins it again', () => {
    joinChatroom(a);
    joinChatroom(b);
    openChatroomsStore.getState().setCurrentChatroomId(b.id);
    const deleted = deleteFromDirectory(b.id);
    expect(deleted.wasCurrent).toBe(true);
    expect(ids()).toEqual([a.id, c.id]);
    expect(joined()).toEqual([a.id]);
    expect(chatroomsStore.getState().pinnedChatrooms).toEqual([b.id]);

    undoDelete(deleted);
    expect(ids()).toEqual([a.id, b.id, c.id]);
    expect(chatroomsStore.getState().chatrooms[1]).toEqual(b);
    expect(joined()).toEqual([a.id, b.id]);
    expect(chatroomsStore.getState().pinnedChatrooms).toEqual([b.id]);
  });

  it('a room that was not joined is not joined by undo', () => {
    const deleted = deleteFromDirectory(c.id);
    undoDelete(deleted);
    expect(ids()).toEqual([a.id, b.id, c.id]);
    expect(joined()).toEqual([]);
  });

  it('the directory changed meanwhile: the place is kept within the list, and a record found again is not doubled', () => {
    const deleted = deleteFromDirectory(c.id);
    chatroomsStore.getState().deleteChatroom(a.id);
    undoDelete(deleted);
    expect(ids()).toEqual([b.id, c.id]);

    const again = deleteFromDirectory(b.id);
    chatroomsStore.getState().addChatroom({ ...b, users: 9 });
    undoDelete(again);
    expect(ids()).toEqual([c.id, b.id]);
    expect(chatroomsStore.getState().chatrooms.filter((r) => r.id === b.id)).toEqual([b]);
  });
});
