// @vitest-environment node
// Room sessions against the real development room server on loopback, through
// the connection pool's browser-WebSocket path (Node's `ws` client stands in
// for the browser's WebSocket).
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { connectionPoolStore } from './connectionPoolStore';
import { FingerprintStore } from '../state/profile/fingerprint';
import { CLIENT_NAME, encode } from '../state/profile/identity';
import { ownNameIn } from '../state/rooms/loginNames';
import { modalStore } from '../state/modalStore';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { PacketBuilder } from '../state/profile/packetBuilder';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import { MAX_USERS_PER_ROOM, usersStore } from '../state/users/usersStore';
import { lengthPrefixedPacket } from '../protocol/packets';
import { startRoomServer, waitFor, type RoomServer } from '../tests/roomServer';
import { planMediaTransfer, type MediaKind, type MediaConversation } from '../protocol/media';
import { PIECE_SIZE } from '../protocol/pieces';
import { connectionOf, roomsWithConnection } from './roomConnections';
import { RoomSessionManager } from './sessionManager';
import { roomPasswords } from './roomPasswords';
import { roomIdOf } from '../state/rooms/roomIdentity';

const originalWebSocket = globalThis.WebSocket;
beforeAll(() => {
  globalThis.WebSocket = NodeWebSocket as unknown as typeof WebSocket;
});
afterAll(() => {
  globalThis.WebSocket = originalWebSocket;
});

let manager: RoomSessionManager;
let servers: RoomServer[] = [];

async function server(options: Parameters<typeof startRoomServer>[0] = {}): Promise<RoomServer> {
  const s = await startRoomServer(options);
  servers.push(s);
  return s;
}

function setName(username: string): void {
  preferences.setState({ username, userId: encode(username) });
}

const texts = (id: string) => (publicChatStore.getState().messages[id] ?? []).map((m) => m.text);
const messagesOf = (id: string, type: string) => (publicChatStore.getState().messages[id] ?? []).filter((m) => m.type === type);
const send = (id: string, packet: string) => connectionPoolStore.getState().sendMessage({ id, packet });

/** Joins a room (its session starts) and waits until the server lists us. */
async function joinAndLogin(s: RoomServer, id: string, name: string): Promise<void> {
  setName(name);
  joinChatroom({ id, name: 'Room', ip: '127.0.0.1', port: s.port });
  await waitFor(`${name} listed by the server`, () => s.room.users.has(name));
  await waitFor(`${name}'s user list`, () => texts(id).includes('Ready'));
}

beforeEach(() => {
  resetRoomStores();
  FingerprintStore.getState().reset();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, guid: '0123456789ABCDEF0123456789ABCDEF', isFirstTime: false });
  // Several clients in one process: each session keeps the name it joined
  // with, so changing the name for the next one must not log the others in again.
  manager = new RoomSessionManager(undefined, { followNickname: false });
  manager.start();
});

afterEach(async () => {
  manager.dispose();
  resetRoomStores();
  await Promise.all(servers.map((s) => s.stop()));
  servers = [];
});

describe('a session against a real room', () => {
  it('logs in with the current preferences and fills the user list', async () => {
    const s = await server({ version: 'II' });
    preferences.setState({ personalMessage: 'hola a todos' });
    await joinAndLogin(s, 'A', 'ana');

    expect(texts('A')).toEqual(['Connecting', 'Logging in', 'Successful, loading info', 'Ready']);
    const listed = s.room.users.get('ana')!;
    expect(listed.clientName).toBe(CLIENT_NAME);
    expect(listed.personalMessage).toBe('hola a todos');
    expect(openChatroomsStore.getState().openChatrooms[0]).toMatchObject({ supportsvelmora: true, version: 'II' });
    expect(usersStore.getState().users.A).toEqual([
      {
        userId: encode('ana'),
        username: 'ana',
        level: 0,
        personalMessage: 'hola a todos',
        avatar: '/default.png',
        isVelmorerWeb: true,
        isVelmorerMobile: false,
      },
    ]);
  });

  it('a settled nickname change makes the room log us in again under it, once', async () => {
    manager.dispose();
    manager = new RoomSessionManager();
    manager.start();
    const s = await server();
    await joinAndLogin(s, 'A', 'ana');
    preferences.getState().setPreference({ key: 'username', value: 'beto' });
    await waitFor('beto listed by the server', () => s.room.users.has('beto'));
    await waitFor('ana gone from the server', () => !s.room.users.has('ana'));
    await waitFor('the new user list', () => usersStore.getState().users.A?.some((u) => u.username === 'beto'));
    expect(texts('A').filter((t) => t === 'Logging in again as beto')).toHaveLength(1);
    expect(ownNameIn('A')).toBe('beto');
    expect([...s.room.users.keys()]).toEqual(['beto']);
    expect(usersStore.getState().users.A.map((u) => u.username)).toEqual(['beto']);
  });

  it('two sessions exchange public and private messages and buzzes', async () => {
    const s = await server();
    await joinAndLogin(s, 'A', 'ana');
    // LOGIN is built at connect time: the second session logs in under the new name.
    await joinAndLogin(s, 'B', 'bob');
    await waitFor('bob joining A', () => texts('A').includes('bob has joined'));
    expect(usersStore.getState().users.A.map((u) => u.username)).toEqual(['ana', 'bob']);
    expect(usersStore.getState().users.B.map((u) => u.username)).toEqual(['ana', 'bob']);

    preferences.setState({ enablePretext: true, pretext: { fg: '#FF0000', bg: '#000000', bold: true, italic: false, underline: false } });
    setName('ana');
    send('A', PacketBuilder.publicMsg('hola, ¿qué tal? 😀'));
    send('A', PacketBuilder.publicMsg('/me saluda'));
    await waitFor('public line at B', () => messagesOf('B', 'PUBLICMESSAGE').length === 1);
    expect(messagesOf('B', 'PUBLICMESSAGE')[0]).toMatchObject({ user: 'ana', text: '\u0006\u000501\u000304hola, ¿qué tal? 😀' });
    await waitFor('emote at B', () => texts('B').includes('ana saluda'));

    send('B', PacketBuilder.privateMsg('solo para ti', 'ana'));
    const bob = encode('bob');
    await waitFor('PM at A', () => privateChatStore.getState().messages.A?.[bob]?.length === 1);
    expect(privateChatStore.getState().messages.A[bob][0]).toMatchObject({
      type: 'PRIVATEMESSAGE',
      user: 'bob',
      text: '\u0006\u000501\u000304solo para ti',
    });
    expect(privateChatStore.getState().hasNewMessages[`A${bob}`]).toBe(true);
    expect(modalStore.getState().newPrivateMessageInfo).toEqual({ id: 'A', userId: bob, username: 'bob' });

    send('A', PacketBuilder.userCommand('bob', 'buzz'));
    await waitFor('buzz', () => modalStore.getState().buzzes.counter === 1);
    expect(modalStore.getState().buzzes.username).toBe('ana');

    // A PM to someone who is not there comes back as OFFLINE into the open conversation.
    s.room.sendRaw('ana', 'OFFLINE:3:bob');
    await waitFor('offline notice', () => privateChatStore.getState().messages.A[bob].at(-1)?.text === 'User offline');

    leaveChatroom('B');
    await waitFor('bob parting', () => texts('A').includes('bob has parted'));
    expect(usersStore.getState().users.A.map((u) => u.username)).toEqual(['ana']);
    expect(connectionOf('B')).toBeUndefined();
  });

  it('follows a redirect to a second room, leaving the first', async () => {
    const second = await server({ name: 'Second' });
    const first = await server({ redirect: { address: '127.0.0.1', port: second.port, name: 'Second' } });
    await joinAndLogin(first, 'A', 'ana');
    send('A', PacketBuilder.publicMsg('/redirect'));
    const newId = `127.0.0.1:${second.port}`;
    await waitFor('the new room', () => openChatroomsStore.getState().openChatrooms.some((r) => r.id === newId));
    expect(openChatroomsStore.getState().openChatrooms).toEqual([
      { id: newId, name: 'Second', ip: '127.0.0.1', port: second.port, supportsvelmora: false, version: null },
    ]);
    await waitFor('login in the second room', () => second.room.users.has('ana'));
    await waitFor('the first room dropping us', () => !first.room.users.has('ana'));
    await waitFor('the second room ready', () => texts(newId).includes('Ready'));
    expect(publicChatStore.getState().messages.A).toBeUndefined();
    expect(roomsWithConnection()).toEqual([newId]);
  });

  it('reconnects and logs in again after the server restarts', async () => {
    const s = await server();
    const port = s.port;
    await joinAndLogin(s, 'A', 'ana');
    await s.stop();
    servers = servers.filter((x) => x !== s);
    await waitFor('lost notice', () => texts('A').includes('Connection lost'));
    // Changed while disconnected: the next LOGIN carries it.
    setName('ana2');
    const again = await server({ port });
    await waitFor('second login', () => again.room.users.has('ana2'), 15_000);
    await waitFor('user list again', () => texts('A').filter((t) => t === 'Ready').length === 2);
    expect(texts('A').filter((t) => t === 'Logging in').length).toBeGreaterThanOrEqual(2);
    expect(usersStore.getState().users.A.map((u) => u.username)).toEqual(['ana2']);
  });
});

describe("a room's own password", () => {
  it('logs in to its level after each connection is acknowledged, once per connection, and the room shows its answer', async () => {
    const s = await server({ passwords: { 'clave ñ ★': 2 } });
    const port = s.port;
    const identity = roomIdOf('127.0.0.1', port);
    await roomPasswords.save(identity, 'clave ñ ★');
    await joinAndLogin(s, 'A', 'ana');
    await waitFor('the level', () => usersStore.getState().users.A?.find((u) => u.username === 'ana')?.level === 2);
    expect(texts('A')).toContain('You are now logged in');
    // Another ACK on the same connection (the room sending it again) sends nothing more.
    s.room.sendRaw('ana', 'ACK:');
    s.room.sendRaw('ana', lengthPrefixedPacket('SOCKET_MESSAGE', ['after the second ack']));
    await waitFor('the second ack', () => texts('A').includes('after the second ack'));
    expect(texts('A').filter((t) => t === 'You are now logged in')).toHaveLength(1);

    // A new connection logs in again.
    await s.stop();
    servers = servers.filter((x) => x !== s);
    const again = await server({ port, passwords: { 'clave ñ ★': 2 } });
    await waitFor('second login', () => again.room.users.has('ana'), 15_000);
    await waitFor('the level again', () => again.room.users.get('ana')?.level === 2);

    // Forgotten: the next connection logs in as anyone.
    await roomPasswords.forget(identity);
    await again.stop();
    servers = servers.filter((x) => x !== again);
    const third = await server({ port, passwords: { 'clave ñ ★': 2 } });
    await waitFor('third login', () => third.room.users.has('ana'), 15_000);
    await waitFor('its user list', () => texts('A').filter((t) => t === 'Ready').length === 3);
    expect(third.room.users.get('ana')?.level).toBe(0);
  });
});

describe('a hostile room', () => {
  it('sends 100,000 USERLIST entries: the list stays within the cap', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    try {
      const s = await server();
      await joinAndLogin(s, 'A', 'ana');
      for (let i = 0; i < 100_000; i++) s.room.sendRaw('ana', lengthPrefixedPacket('USERLIST', [`flood${i}`, '0']));
      s.room.sendRaw('ana', lengthPrefixedPacket('SOCKET_MESSAGE', ['flood over']));
      await waitFor('the end of the flood', () => texts('A').includes('flood over'), 60_000);
      const listed = usersStore.getState().users.A;
      expect(listed).toHaveLength(MAX_USERS_PER_ROOM);
      expect(listed[0].username).toBe('ana');
      expect(warn).toHaveBeenCalledTimes(1);
    } finally {
      warn.mockRestore();
    }
  }, 90_000);

  it('a private clip while private messages are off leaves no trace', async () => {
    const s = await server({ version: 'II' });
    await joinAndLogin(s, 'A', 'ana');
    await joinAndLogin(s, 'B', 'bob');
    preferences.setState({ enablePrivateMessages: false });
    setName('bob');
    const room = openChatroomsStore.getState().openChatrooms.find((r) => r.id === 'B')!;
    const plan = await planMediaTransfer({
      kind: 'audio',
      dataUrl: 'data:audio/mp3;base64,SUQzBAA=',
      conversation: { kind: 'private', peerName: 'ana' },
      room,
      ownName: 'bob',
    });
    for (const packet of plan.packets) send('B', packet);
    send('B', PacketBuilder.publicMsg('after the clip'));
    await waitFor('the line after the clip at A', () => messagesOf('A', 'PUBLICMESSAGE').some((m) => m.text.endsWith('after the clip')));
    const priv = privateChatStore.getState();
    expect(priv.list.A).toEqual([]);
    expect(priv.messages.A).toEqual({});
    expect(Object.keys(priv.audios).filter((k) => k.startsWith('A'))).toEqual([]);
    expect(priv.hasNewMessages).toEqual({});
    expect(modalStore.getState().newPrivateMessageInfo.id).toBe('');
  });
});

describe('media through a real room', () => {
  /** A payload whose pieces differ, so any reordering or loss shows. */
  function payload(length: number, header = ''): string {
    let body = '';
    const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
    for (let i = 0; body.length < length - header.length; i++) body += alphabet[(i * 7 + Math.floor(i / PIECE_SIZE)) % 64];
    return header + body;
  }

  async function sendMedia(id: string, kind: MediaKind, dataUrl: string, conversation: MediaConversation): Promise<number> {
    const room = openChatroomsStore.getState().openChatrooms.find((r) => r.id === id)!;
    const plan = await planMediaTransfer({ kind, dataUrl, conversation, room, ownName: preferences.getState().username });
    for (const packet of plan.packets) send(id, packet);
    return plan.packets.length;
  }

  it('a clip and a picture of 65,000 characters arrive whole and in order, public and private', async () => {
    const s = await server({ version: 'II' });
    await joinAndLogin(s, 'A', 'ana');
    await joinAndLogin(s, 'B', 'bob');
    setName('ana');

    const clip = payload(65_000, 'data:audio/mp3;base64,');
    const picturePayload = payload(65_000);
    expect(await sendMedia('A', 'audio', clip, { kind: 'public' })).toBe(4); // head + 30000 + 30000 + 5000
    expect(await sendMedia('A', 'scribble', `data:image/jpeg;base64,${picturePayload}`, { kind: 'public' })).toBe(4);

    await waitFor('clip and picture at B', () => messagesOf('B', 'SCRIBBLEMESSAGE').length === 1);
    const atB = publicChatStore.getState().messages.B.filter((m) => m.type === 'AUDIOMESSAGE' || m.type === 'SCRIBBLEMESSAGE');
    expect(atB.map((m) => [m.type, m.user])).toEqual([
      ['AUDIOMESSAGE', 'ana'],
      ['SCRIBBLEMESSAGE', 'ana'],
    ]);
    expect(atB[0].text === clip).toBe(true);
    expect(atB[1].text === `data:image/png;base64,${picturePayload}`).toBe(true);
    expect(publicChatStore.getState().audios).toEqual({});

    await sendMedia('A', 'audio', clip, { kind: 'private', peerName: 'bob' });
    const ana = encode('ana');
    await waitFor('private clip at B', () => privateChatStore.getState().messages.B?.[ana]?.length === 1);
    const privateClip = privateChatStore.getState().messages.B[ana][0];
    expect(privateClip.type).toBe('PRIVATEAUDIOMESSAGE');
    expect(privateClip.text === clip).toBe(true);
    expect(privateChatStore.getState().hasNewMessages[`B${ana}`]).toBe(true);
  });

  it('a room of version "I" takes single packets and relays them as one block', async () => {
    const s = await server({ version: 'I' });
    await joinAndLogin(s, 'A', 'ana');
    await joinAndLogin(s, 'B', 'bob');
    setName('ana');
    const clip = payload(40_000, 'data:audio/mp3;base64,');
    expect(await sendMedia('A', 'audio', clip, { kind: 'public' })).toBe(1);
    expect(await sendMedia('A', 'scribble', 'data:image/png;base64,iVBORw0KGgo=', { kind: 'public' })).toBe(1);
    // Private media needs version 2: nothing goes out.
    expect(await sendMedia('A', 'audio', clip, { kind: 'private', peerName: 'bob' })).toBe(0);
    await waitFor('both at B', () => messagesOf('B', 'SCRIBBLEMESSAGE').length === 1);
    expect(messagesOf('B', 'AUDIOMESSAGE').map((m) => m.text === clip)).toEqual([true]);
    expect(messagesOf('B', 'SCRIBBLEMESSAGE')[0].text).toBe('data:image/png;base64,iVBORw0KGgo=');
  });
});
