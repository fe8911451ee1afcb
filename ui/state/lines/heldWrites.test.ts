// Held writes: while a burst is being handled, list changes wait for the end
// of the task and reach subscribers once; every read still sees them.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { holdWritesUntilTaskEnd } from './heldWrites';
import { encode } from '../profile/identity';
import { privateChatActions, privateChatStore } from './privateChatStore';
import { publicChatActions, publicChatStore } from './publicChatStore';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../rooms/rooms';
import { MESSAGE_LIMIT } from '../types';
import { usersActions, usersStore } from '../users/usersStore';
import { userRecord } from '../../tests/userRecord';

const ROOM = '127.0.0.1:5000';
const endOfTask = () => new Promise<void>((resolve) => queueMicrotask(resolve));
const line = (text: string) => publicChatActions.addMessage({ id: ROOM, type: 'PUBLICMESSAGE', user: 'ana', text });
const user = (name: string) => ({ id: ROOM, ...userRecord(name) });
const texts = () => publicChatStore.getState().messages[ROOM].map((m) => m.text);

beforeEach(async () => {
  await endOfTask();
  resetRoomStores();
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
});

describe('a burst', () => {
  it('reaches subscribers once, at the end of the task, with every line in order', async () => {
    const seen = vi.fn();
    const unsubscribe = publicChatStore.subscribe(seen);
    holdWritesUntilTaskEnd();
    for (const text of ['uno', 'dos', 'tres']) line(text);
    expect(seen).not.toHaveBeenCalled();
    await endOfTask();
    unsubscribe();
    expect(seen).toHaveBeenCalledTimes(1);
    expect(texts()).toEqual(['uno', 'dos', 'tres']);
  });

  it('is never stale to a reader: getState commits what is held first', async () => {
    const seen = vi.fn();
    const unsubscribe = publicChatStore.subscribe(seen);
    holdWritesUntilTaskEnd();
    line('uno');
    expect(texts()).toEqual(['uno']);
    line('dos');
    await endOfTask();
    unsubscribe();
    expect(texts()).toEqual(['uno', 'dos']);
    expect(seen).toHaveBeenCalledTimes(2);
  });

  it('keeps the newest 150 of a longer burst, each with its own identifier', async () => {
    holdWritesUntilTaskEnd();
    for (let i = 0; i < 2.5 * MESSAGE_LIMIT + 7; i++) line(`m${i}`);
    await endOfTask();
    const list = publicChatStore.getState().messages[ROOM];
    expect(list).toHaveLength(MESSAGE_LIMIT);
    expect(list[0].text).toBe(`m${2.5 * MESSAGE_LIMIT + 7 - MESSAGE_LIMIT}`);
    expect(list.at(-1)!.text).toBe(`m${2.5 * MESSAGE_LIMIT + 6}`);
    expect(new Set(list.map((m) => m.id)).size).toBe(MESSAGE_LIMIT);
  });

  it('lands before anything another action adds later in the same task', async () => {
    // Actions taken from the store earlier, as a screen keeps them.
    const store = publicChatStore.getState();
    holdWritesUntilTaskEnd();
    line('antes');
    store.setAudioHead({ id: ROOM, sender: 'bob', total: 1 });
    store.setAudioBlock({ id: ROOM, data: 'AAAA' });
    line('después');
    await endOfTask();
    expect(publicChatStore.getState().messages[ROOM].map((m) => [m.type, m.text])).toEqual([
      ['PUBLICMESSAGE', 'antes'],
      ['AUDIOMESSAGE', 'AAAA'],
      ['PUBLICMESSAGE', 'después'],
    ]);
  });

  it('does not bring back a room left in the middle of it', async () => {
    holdWritesUntilTaskEnd();
    line('hola');
    usersActions.addUser(user('ana'));
    leaveChatroom(ROOM);
    line('tarde');
    await endOfTask();
    expect(publicChatStore.getState().messages[ROOM]).toBeUndefined();
    expect(usersStore.getState().users[ROOM]).toBeUndefined();
  });

  it('applies user list changes in order, each seeing the ones before it', async () => {
    const seen = vi.fn();
    const unsubscribe = usersStore.subscribe(seen);
    holdWritesUntilTaskEnd();
    usersActions.addUser(user('ana'));
    usersActions.addUser(user('bob'));
    usersActions.addUser({ ...user('ana'), level: 3 }); // already listed: ignored
    usersActions.setUserProperty({ id: ROOM, userId: encode('bob'), prop: 'level', value: 2 });
    usersActions.deleteUser({ id: ROOM, userId: encode('ana') });
    usersActions.deleteUser({ id: ROOM, userId: encode('nadie') });
    await endOfTask();
    unsubscribe();
    expect(usersStore.getState().users[ROOM].map((u) => [u.username, u.level])).toEqual([['bob', 2]]);
    expect(seen).toHaveBeenCalledTimes(1);
  });

  it('holds private lines too, and an unread mark set again changes nothing', async () => {
    const userId = encode('ana');
    privateChatActions.createUserChatSpace({ id: ROOM, userId, username: 'ana' });
    privateChatActions.setHasNewMessages({ id: ROOM, userId, value: true });
    const seen = vi.fn();
    const unsubscribe = privateChatStore.subscribe(seen);
    holdWritesUntilTaskEnd();
    for (const text of ['hola', 'qué tal']) {
      privateChatActions.createUserChatSpace({ id: ROOM, userId, username: 'ana' });
      privateChatActions.addMessage({ id: ROOM, userId, type: 'PRIVATEMESSAGE', user: 'ana', text });
      privateChatActions.setHasNewMessages({ id: ROOM, userId, value: true });
    }
    expect(seen).not.toHaveBeenCalled();
    await endOfTask();
    unsubscribe();
    expect(seen).toHaveBeenCalledTimes(1);
    expect(privateChatStore.getState().messages[ROOM][userId].map((m) => m.text)).toEqual(['hola', 'qué tal']);
    expect(privateChatStore.getState().hasNewMessages).toEqual({ [ROOM + userId]: true });
  });
});

describe('outside a burst', () => {
  it('every action still changes the state at once', () => {
    line('uno');
    usersActions.addUser(user('ana'));
    expect(texts()).toEqual(['uno']);
    expect(usersStore.getState().users[ROOM]).toHaveLength(1);
  });
});
