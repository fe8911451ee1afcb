import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { encode } from './profile/identity';
import { modalStore } from './modalStore';
import { openChatroomsStore } from './rooms/openChatroomsStore';
import { MAX_HELD_ASSEMBLY_CHARS } from './media/assemblyBudget';
import { conversationKey, MAX_CONVERSATIONS_PER_ROOM, privateChatStore } from './lines/privateChatStore';
import { publicChatStore } from './lines/publicChatStore';
import { joinChatroom, leaveChatroom, replaceChatroom, resetRoomStores } from './rooms/rooms';
import { MAX_ASSEMBLY_CHARS, MESSAGE_LIMIT, STALE_ASSEMBLY_MS } from './types';
import { MAX_USERS_PER_ROOM, usersStore } from './users/usersStore';
import { userRecord } from '../tests/userRecord';

const ROOM = '127.0.0.1:5000';
const OTHER = '127.0.0.1:50001';
const alice = encode('alice');

const pub = () => publicChatStore.getState();
const priv = () => privateChatStore.getState();

beforeEach(() => {
  resetRoomStores();
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('message lists', () => {
  it('keep the newest 150, oldest dropped first', () => {
    for (let i = 1; i <= 151; i++) pub().addMessage({ id: ROOM, type: 'PUBLICMESSAGE', user: 'u', text: `m${i}` });
    const list = pub().messages[ROOM];
    expect(list).toHaveLength(MESSAGE_LIMIT);
    expect(list[0].text).toBe('m2');
    expect(list[149].text).toBe('m151');
    expect(new Set(list.map((m) => m.id)).size).toBe(150);
    expect(list[0].id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it('cap private conversations the same way', () => {
    priv().createUserChatSpace({ id: ROOM, userId: alice, username: 'alice' });
    for (let i = 1; i <= 160; i++) {
      priv().addMessage({ id: ROOM, userId: alice, type: 'PRIVATEMESSAGE', user: 'alice', text: `p${i}` });
    }
    const list = priv().messages[ROOM][alice];
    expect(list).toHaveLength(150);
    expect(list[0].text).toBe('p11');
    expect(priv().hasNewMessages[conversationKey(ROOM, alice)]).toBe(false);
  });

  it('ignore rooms and conversations that do not exist', () => {
    const before = { pub: pub().messages, priv: priv().messages };
    pub().addMessage({ id: OTHER, type: 'PUBLICMESSAGE', user: 'u', text: 'x' });
    priv().addMessage({ id: ROOM, userId: alice, type: 'PRIVATEMESSAGE', user: 'alice', text: 'x' });
    expect(pub().messages).toBe(before.pub);
    expect(priv().messages).toBe(before.priv);
  });

  it('notify a subscriber once per action', () => {
    const seen = vi.fn();
    const unsubscribe = publicChatStore.subscribe(seen);
    pub().addMessage({ id: ROOM, type: 'PUBLICMESSAGE', user: 'u', text: 'x' });
    unsubscribe();
    expect(seen).toHaveBeenCalledTimes(1);
  });
});

describe('public assemblies', () => {
  it.each([
    ['clip kept exactly as joined', 'audio', ['AAA', 'BBB'], 'AAABBB', 'AUDIOMESSAGE'],
    ['picture from bare Base64 gets a PNG header', 'scribble', ['iVBO', 'Rw0K'], 'data:image/png;base64,iVBORw0K', 'SCRIBBLEMESSAGE'],
    ['picture already a data URL stays', 'scribble', ['data:image/jpeg;base64,', '/9j/'], 'data:image/jpeg;base64,/9j/', 'SCRIBBLEMESSAGE'],
  ] as const)('%s', (_name, kind, blocks, text, type) => {
    const head = kind === 'audio' ? pub().setAudioHead : pub().setScribbleHead;
    const block = kind === 'audio' ? pub().setAudioBlock : pub().setScribbleBlock;
    head({ id: ROOM, sender: 'bob', total: blocks.length });
    for (const data of blocks) block({ id: ROOM, data });
    const list = pub().messages[ROOM];
    expect(list.map(({ type: t, user: u, text: x }) => ({ t, u, x }))).toEqual([{ t: type, u: 'bob', x: text }]);
    expect(pub()[kind === 'audio' ? 'audios' : 'scribbles'][ROOM]).toBeUndefined();
  });

  it('a second head during a live transfer changes nothing', () => {
    pub().setAudioHead({ id: ROOM, sender: 'bob', total: 2 });
    pub().setAudioBlock({ id: ROOM, data: 'one' });
    pub().setAudioHead({ id: ROOM, sender: 'carol', total: 1 });
    expect(pub().audios[ROOM]).toMatchObject({ sender: 'bob', total: 2, count: 1, data: 'one' });
    pub().setAudioBlock({ id: ROOM, data: 'two' });
    expect(pub().messages[ROOM].map((m) => [m.user, m.text])).toEqual([['bob', 'onetwo']]);
  });

  it('a transfer silent for 60 s is replaced by the next head; a block resets the clock', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_000_000);
    pub().setAudioHead({ id: ROOM, sender: 'bob', total: 10_000 });
    vi.setSystemTime(1_000_000 + STALE_ASSEMBLY_MS - 1000);
    pub().setAudioBlock({ id: ROOM, data: 'only block' });
    vi.setSystemTime(1_000_000 + STALE_ASSEMBLY_MS + 1000);
    pub().setAudioHead({ id: ROOM, sender: 'carol', total: 1 });
    expect(pub().audios[ROOM].sender).toBe('bob'); // 2 s since the last block: still live
    vi.setSystemTime(1_000_000 + 2 * STALE_ASSEMBLY_MS);
    pub().setAudioHead({ id: ROOM, sender: 'carol', total: 1 });
    pub().setAudioBlock({ id: ROOM, data: 'fresh' });
    expect(pub().messages[ROOM].map((m) => [m.user, m.text])).toEqual([['carol', 'fresh']]);
  });

  it('a head with no usable count never blocks the next one', () => {
    pub().setScribbleHead({ id: ROOM, sender: 'bob', total: null });
    pub().setScribbleBlock({ id: ROOM, data: 'ignored' });
    expect(pub().scribbles[ROOM]).toMatchObject({ count: 0, data: '' });
    pub().setScribbleHead({ id: ROOM, sender: 'carol', total: 1 });
    pub().setScribbleBlock({ id: ROOM, data: 'AAAA' });
    expect(pub().messages[ROOM].at(-1)?.user).toBe('carol');
  });

  it('a block with no head is dropped, and a head for an unknown room starts nothing', () => {
    pub().setAudioBlock({ id: ROOM, data: 'stray' });
    pub().setAudioHead({ id: OTHER, sender: 'bob', total: 1 });
    expect(pub().audios).toEqual({});
    expect(pub().messages[ROOM]).toEqual([]);
  });

  it('a transfer that grows past the size limit is dropped', () => {
    const big = 'A'.repeat(MAX_ASSEMBLY_CHARS / 2 + 1);
    pub().setAudioHead({ id: ROOM, sender: 'bob', total: 3 });
    pub().setAudioBlock({ id: ROOM, data: big });
    pub().setAudioBlock({ id: ROOM, data: big });
    expect(pub().audios[ROOM]).toBeUndefined();
    pub().setAudioBlock({ id: ROOM, data: 'x' });
    expect(pub().messages[ROOM]).toEqual([]);
  });

  it('a transfer finishing after its room list is gone stays in place, then gives way to a new head', () => {
    pub().setAudioHead({ id: ROOM, sender: 'bob', total: 1 });
    pub().deleteChatSpace({ id: ROOM });
    pub().setAudioBlock({ id: ROOM, data: 'late' });
    expect(pub().audios[ROOM]).toMatchObject({ count: 1, total: 1, data: 'late' });
    pub().createChatSpace({ id: ROOM });
    pub().setAudioHead({ id: ROOM, sender: 'carol', total: 1 });
    pub().setAudioBlock({ id: ROOM, data: 'new' });
    expect(pub().messages[ROOM].map((m) => m.user)).toEqual(['carol']);
  });
});

describe('private assemblies and marks', () => {
  beforeEach(() => priv().createUserChatSpace({ id: ROOM, userId: alice, username: 'alice' }));
  const key = conversationKey(ROOM, alice);

  it('a new conversation starts with empty assemblies and no unread mark, listed once', () => {
    priv().createUserChatSpace({ id: ROOM, userId: alice, username: 'renamed' });
    expect(priv().list[ROOM]).toEqual([{ userId: alice, username: 'alice' }]);
    expect(priv().audios[key]).toMatchObject({ sender: '', total: 0, count: 0, data: '' });
    expect(priv().hasNewMessages[key]).toBe(false);
  });

  it('a head restarts a pending clip; completion sets the unread mark and resets the assembly', () => {
    priv().setAudioHead({ id: ROOM, userId: alice, sender: 'alice', total: 2 });
    priv().setAudioBlock({ id: ROOM, userId: alice, data: 'old' });
    priv().setAudioHead({ id: ROOM, userId: alice, sender: 'alice', total: 2 });
    priv().setAudioBlock({ id: ROOM, userId: alice, data: 'n1' });
    priv().setAudioBlock({ id: ROOM, userId: alice, data: 'n2' });
    expect(priv().messages[ROOM][alice].map((m) => [m.type, m.user, m.text])).toEqual([['PRIVATEAUDIOMESSAGE', 'alice', 'n1n2']]);
    expect(priv().hasNewMessages[key]).toBe(true);
    expect(priv().audios[key]).toMatchObject({ sender: '', total: 0, count: 0, data: '' });
  });

  it('blocks before any head do not pile up', () => {
    for (let i = 0; i < 5; i++) priv().setScribbleBlock({ id: ROOM, userId: alice, data: 'x'.repeat(1000) });
    expect(priv().scribbles[key].data).toBe('');
    expect(priv().messages[ROOM][alice]).toEqual([]);
  });

  it('a picture in a private conversation becomes a PNG data URL', () => {
    priv().setScribbleHead({ id: ROOM, userId: alice, sender: 'alice', total: 1 });
    priv().setScribbleBlock({ id: ROOM, userId: alice, data: 'iVBOR' });
    expect(priv().messages[ROOM][alice][0]).toMatchObject({ type: 'PRIVATESCRIBBLEMESSAGE', text: 'data:image/png;base64,iVBOR' });
  });

  it('deleting a conversation keeps wasNotified; the marks can still be cleared afterwards', () => {
    priv().setHasNotified({ id: ROOM, userId: alice, value: true });
    priv().deleteUserChatSpace({ id: ROOM, userId: alice });
    expect(priv().list[ROOM]).toEqual([]);
    expect(priv().audios[key]).toBeUndefined();
    expect(priv().hasNewMessages[key]).toBeUndefined();
    expect(priv().wasNotified[key]).toBe(true);
    priv().setHasNotified({ id: ROOM, userId: alice, value: false });
    expect(priv().wasNotified[key]).toBe(false);
  });
});

describe('users', () => {
  it('addUser keeps the first entry for a name', () => {
    const s = usersStore.getState();
    s.addUser({ id: ROOM, ...userRecord('bob', { level: 1 }) });
    s.addUser({ id: ROOM, ...userRecord('bob', { level: 3, avatar: 'data:image/png;base64,x', isVelmorerWeb: true }) });
    expect(usersStore.getState().users[ROOM]).toEqual([userRecord('bob', { level: 1 })]);
  });

  it('setUserProperty changes one field of one user only', () => {
    const s = usersStore.getState();
    s.addUser({ id: ROOM, ...userRecord('bob') });
    s.addUser({ id: ROOM, ...userRecord('carol') });
    s.setUserProperty({ id: ROOM, userId: encode('carol'), prop: 'personalMessage', value: 'hola' });
    expect(usersStore.getState().users[ROOM]).toEqual([userRecord('bob'), userRecord('carol', { personalMessage: 'hola' })]);
  });

  it('setPrivateChatActive takes name and flags from the list, or the given name for a user who left', () => {
    const s = usersStore.getState();
    s.addUser({ id: ROOM, ...userRecord('bob', { isVelmorerWeb: true }) });
    s.setPrivateChatActive({ userId: encode('bob'), id: ROOM, username: 'ignored' });
    expect(usersStore.getState().privateChatActive).toEqual({
      id: ROOM,
      userId: encode('bob'),
      username: 'bob',
      isVelmorerWeb: true,
      isVelmorerMobile: false,
    });
    s.setPrivateChatActive({ userId: encode('gone'), id: ROOM, username: 'gone' });
    expect(usersStore.getState().privateChatActive).toEqual({
      id: ROOM,
      userId: encode('gone'),
      username: 'gone',
      isVelmorerWeb: false,
      isVelmorerMobile: false,
    });
  });
});

describe('what a room can make us hold', () => {
  afterEach(() => vi.restoreAllMocks());

  it('a room lists at most MAX_USERS_PER_ROOM users, keeps the first ones and logs the refusal once', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const s = usersStore.getState();
    for (let i = 0; i < MAX_USERS_PER_ROOM + 500; i++) s.addUser({ id: ROOM, ...userRecord(`u${i}`) });
    const listed = () => usersStore.getState().users[ROOM];
    expect(listed()).toHaveLength(MAX_USERS_PER_ROOM);
    expect(listed().at(-1)?.username).toBe(`u${MAX_USERS_PER_ROOM - 1}`);
    expect(warn).toHaveBeenCalledTimes(1);
    // Someone leaving makes room for the next newcomer; a new episode logs again.
    s.deleteUser({ id: ROOM, userId: encode('u0') });
    s.addUser({ id: ROOM, ...userRecord('late') });
    s.addUser({ id: ROOM, ...userRecord('later') });
    expect(listed().at(-1)?.username).toBe('late');
    expect(warn).toHaveBeenCalledTimes(2);
  });

  it('a room opens at most MAX_CONVERSATIONS_PER_ROOM conversations; the user may still open one', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    for (let i = 0; i < MAX_CONVERSATIONS_PER_ROOM + 10; i++) {
      priv().createUserChatSpace({ id: ROOM, userId: encode(`p${i}`), username: `p${i}`, fromRoom: true });
    }
    expect(priv().list[ROOM]).toHaveLength(MAX_CONVERSATIONS_PER_ROOM);
    expect(Object.keys(priv().messages[ROOM])).toHaveLength(MAX_CONVERSATIONS_PER_ROOM);
    expect(priv().hasNewMessages[conversationKey(ROOM, encode(`p${MAX_CONVERSATIONS_PER_ROOM}`))]).toBeUndefined();
    expect(warn).toHaveBeenCalledTimes(1);
    priv().createUserChatSpace({ id: ROOM, userId: alice, username: 'alice' });
    expect(priv().list[ROOM].at(-1)).toEqual({ userId: alice, username: 'alice' });
    // Closing one makes room for the room again.
    priv().deleteUserChatSpace({ id: ROOM, userId: encode('p0') });
    priv().deleteUserChatSpace({ id: ROOM, userId: alice });
    priv().createUserChatSpace({ id: ROOM, userId: encode('new'), username: 'new', fromRoom: true });
    expect(priv().list[ROOM].at(-1)?.username).toBe('new');
  });

  describe('assemblies', () => {
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ['Date'] });
      vi.setSystemTime(1_000_000);
    });
    afterEach(() => vi.useRealTimers());

    const places = {
      public: {
        head: (total: number) => pub().setAudioHead({ id: ROOM, sender: 'alice', total }),
        block: (data: string) => pub().setAudioBlock({ id: ROOM, data }),
        pending: () => pub().audios[ROOM],
        delivered: () => pub().messages[ROOM].length,
      },
      private: {
        head: (total: number) => priv().setAudioHead({ id: ROOM, userId: alice, sender: 'alice', total }),
        block: (data: string) => priv().setAudioBlock({ id: ROOM, userId: alice, data }),
        pending: () => priv().audios[conversationKey(ROOM, alice)],
        delivered: () => priv().messages[ROOM][alice].length,
      },
    };
    beforeEach(() => priv().createUserChatSpace({ id: ROOM, userId: alice, username: 'alice' }));

    it.each(['public', 'private'] as const)('%s: a transfer idle for 60 s has expired: a late block neither completes nor revives it', (where) => {
      const p = places[where];
      p.head(2);
      p.block('first half');
      vi.setSystemTime(1_000_000 + STALE_ASSEMBLY_MS);
      p.block('second half');
      expect(p.delivered()).toBe(0);
      expect(p.pending()?.data ?? '').toBe('');
    });

    it.each(['public', 'private'] as const)('%s: an expired transfer is let go when any other transfer moves', (where) => {
      const p = places[where];
      p.head(2);
      p.block('held text');
      vi.setSystemTime(1_000_000 + STALE_ASSEMBLY_MS);
      // Another room's head sweeps every store.
      joinChatroom({ id: OTHER, name: 'B', ip: '127.0.0.1', port: 50001 });
      pub().setScribbleHead({ id: OTHER, sender: 'bob', total: 1 });
      expect(p.pending()?.data ?? '').toBe('');
    });

    it('all pending transfers share one budget: the block that would pass it drops its own transfer', () => {
      const chunk = 'A'.repeat(MAX_ASSEMBLY_CHARS - 1);
      const peers = ['p1', 'p2', 'p3'].map((name) => ({ name, userId: encode(name) }));
      for (const { name, userId } of peers) {
        priv().createUserChatSpace({ id: ROOM, userId, username: name });
        priv().setAudioHead({ id: ROOM, userId, sender: name, total: 2 });
      }
      expect(2 * chunk.length).toBeLessThanOrEqual(MAX_HELD_ASSEMBLY_CHARS);
      expect(3 * chunk.length).toBeGreaterThan(MAX_HELD_ASSEMBLY_CHARS);
      for (const { userId } of peers) priv().setAudioBlock({ id: ROOM, userId, data: chunk });
      const held = peers.map(({ userId }) => priv().audios[conversationKey(ROOM, userId)].data.length);
      expect(held).toEqual([chunk.length, chunk.length, 0]);
      // The two admitted transfers still finish.
      priv().setAudioBlock({ id: ROOM, userId: peers[0].userId, data: 'B' });
      expect(priv().messages[ROOM][peers[0].userId]).toHaveLength(1);
      // Once the other has gone quiet for a minute, its share is free again.
      vi.setSystemTime(1_000_000 + STALE_ASSEMBLY_MS);
      pub().setAudioHead({ id: ROOM, sender: 'bob', total: 2 });
      pub().setAudioBlock({ id: ROOM, data: chunk });
      expect(pub().audios[ROOM].data.length).toBe(chunk.length);
      expect(priv().audios[conversationKey(ROOM, peers[1].userId)].data).toBe('');
    });
  });
});

describe('joining and leaving', () => {
  it("openChatroom keeps an open room as it is and never takes the caller's media mark", () => {
    const rooms = openChatroomsStore.getState();
    rooms.setSupportsVelmora({ id: ROOM, version: 'II' });
    rooms.openChatroom({ id: ROOM, name: 'Other name', ip: 'x', port: 1 });
    rooms.openChatroom({ id: OTHER, name: 'B', ip: '127.0.0.1', port: 50001, supportsvelmora: true, version: 'III' });
    expect(openChatroomsStore.getState().openChatrooms).toEqual([
      { id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000, supportsvelmora: true, version: 'II' },
      { id: OTHER, name: 'B', ip: '127.0.0.1', port: 50001, supportsvelmora: false, version: null },
    ]);
  });

  it('closeChatroom clears the room on screen only when it is that room', () => {
    joinChatroom({ id: OTHER, name: 'B', ip: '127.0.0.1', port: 50001 });
    const rooms = openChatroomsStore.getState();
    rooms.setCurrentChatroomId(ROOM);
    rooms.closeChatroom(OTHER);
    expect(openChatroomsStore.getState().currentChatroomId).toBe(ROOM);
    rooms.closeChatroom(ROOM);
    expect(openChatroomsStore.getState().currentChatroomId).toBeNull();
  });

  it.each([
    ['leaving it', (id: string) => leaveChatroom(id), [OTHER]],
    ['being sent elsewhere', (id: string) => replaceChatroom(id, { id: 'NEW', name: 'N', ip: '127.0.0.1', port: 50002 }), [OTHER, 'NEW']],
  ])("join creates every space; %s removes them and the room's unfinished transfers only", (_how, drop, remaining) => {
    joinChatroom({ id: OTHER, name: 'B', ip: '127.0.0.1', port: 50001 });
    // OTHER's id starts with ROOM's: the private clean-up must not touch it.
    expect(OTHER.startsWith(ROOM)).toBe(true);
    for (const id of [ROOM, OTHER]) {
      priv().createUserChatSpace({ id, userId: alice, username: 'alice' });
      priv().setAudioHead({ id, userId: alice, sender: 'alice', total: 3 });
      pub().setScribbleHead({ id, sender: 'bob', total: 3 });
    }
    drop(ROOM);
    expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual(remaining);
    expect(Object.keys(pub().messages)).toEqual(remaining);
    expect(Object.keys(priv().messages)).toEqual(remaining);
    expect(Object.keys(priv().list)).toEqual(remaining);
    expect(Object.keys(usersStore.getState().users)).toEqual(remaining);
    expect(Object.keys(pub().scribbles)).toEqual([OTHER]);
    expect(Object.keys(priv().audios)).toEqual([conversationKey(OTHER, alice)]);
  });
});

describe('modalStore', () => {
  beforeEach(() => modalStore.setState(modalStore.getInitialState(), true));

  it('two buzzes from one user are two changes', () => {
    const seen = vi.fn();
    const unsubscribe = modalStore.subscribe((s) => seen(s.buzzes));
    modalStore.getState().fireBuzz({ username: 'bob' });
    modalStore.getState().fireBuzz({ username: 'bob' });
    unsubscribe();
    expect(seen.mock.calls.map(([b]) => b)).toEqual([
      { counter: 1, username: 'bob' },
      { counter: 2, username: 'bob' },
    ]);
  });

  it('the same private-message record twice is still a new record', () => {
    const info = { id: ROOM, userId: alice, username: 'alice' };
    modalStore.getState().setNewPrivateMessageInfo(info);
    const first = modalStore.getState().newPrivateMessageInfo;
    modalStore.getState().setNewPrivateMessageInfo(info);
    expect(modalStore.getState().newPrivateMessageInfo).not.toBe(first);
    expect(modalStore.getState().newPrivateMessageInfo).toEqual(info);
  });

  it('opening the picture viewer replaces the embed viewer', () => {
    modalStore.getState().toggleImageScribbleModal({ data: 'https://x/post', isOpen: true, type: 'socialmedia' });
    modalStore.getState().toggleImageScribbleModal({ data: 'data:image/png;base64,AA', isOpen: true, type: 'multimedia' });
    expect(modalStore.getState().imageScribbleModal).toEqual({ data: 'data:image/png;base64,AA', isOpen: true, type: 'multimedia' });
  });
});
