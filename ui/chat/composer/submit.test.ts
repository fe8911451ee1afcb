// What a submit sends, keeps and shows, decided on its own and then carried
// out on the real stores.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPacketBuilder } from '../../protocol/packetBuilder';
import { defaultPreferences } from '../../state/profile/preferences';
import { privateChatStore } from '../../state/lines/privateChatStore';
import { publicChatStore } from '../../state/lines/publicChatStore';
import { joinChatroom } from '../../state/rooms/rooms';
import { roomStatusStore } from '../../state/rooms/connectionStatus';
import { usersStore } from '../../state/users/usersStore';
import { setLineTap } from '../../state/lines/lineTap';
import { inputHistoryStore } from './historyStore';
import { NOT_CONNECTED_NOTICE } from '../../session/outgoing';
import { planSubmit, submitText, type SubmitInput } from './submit';
import { dropTestConnection, openTestRoom, TEST_ROOM } from './testRoom';

const ROOM = TEST_ROOM;
const OTHER = '127.0.0.1:5001';
const BOB_ID = 'b'.repeat(40);
const builder = createPacketBuilder({
  preferences: () => ({ ...defaultPreferences(), username: 'yo' }),
  fingerprintHash: () => null,
  clientName: () => 'velmora web v0',
  userAgent: () => 'test',
});

describe('planSubmit', () => {
  const base: SubmitInput = {
    text: '',
    target: { roomId: ROOM, peer: null },
    connected: true,
    ownName: 'yo',
    keepHistory: true,
    builder,
  };
  const bob = { roomId: ROOM, peer: { userId: BOB_ID, username: 'bob' } };

  it.each<[string, Partial<SubmitInput>, ReturnType<typeof planSubmit>]>([
    ['empty text does nothing', { text: '' }, { action: 'none' }],
    ['three blanks do nothing', { text: '   ' }, { action: 'none' }],
    ['no room on screen does nothing', { text: 'hola', target: null }, { action: 'none' }],
    [
      'a blank word is sent whole',
      { text: ' w ' },
      { action: 'send', target: base.target!, packet: 'PUBLIC: w ', localCopy: null, history: { id: ROOM, message: ' w ' } },
    ],
    [
      'history off keeps none',
      { text: 'hola', keepHistory: false },
      { action: 'send', target: base.target!, packet: 'PUBLIC:hola', localCopy: null, history: null },
    ],
    [
      'an empty emote sends nothing but still counts',
      { text: '/me' },
      { action: 'send', target: base.target!, packet: '', localCopy: null, history: { id: ROOM, message: '/me' } },
    ],
    [
      'a command in the room',
      { text: '/mensaje hola' },
      { action: 'send', target: base.target!, packet: 'COMMAND:mensaje hola', localCopy: null, history: { id: ROOM, message: '/mensaje hola' } },
    ],
    [
      'private: PM to the partner, own copy, private history',
      { text: 'hola', target: bob },
      {
        action: 'send',
        target: bob,
        packet: 'PM:3,4:bobhola',
        localCopy: { userId: BOB_ID, type: 'PRIVATEMESSAGE', user: 'yo', text: 'hola' },
        history: { id: ROOM + BOB_ID, message: 'hola' },
      },
    ],
    [
      'private: a command goes to the room and is shown as the own line',
      { text: '/me saluda', target: bob },
      {
        action: 'send',
        target: bob,
        packet: 'COMMAND:me saluda',
        localCopy: { userId: BOB_ID, type: 'PRIVATEMESSAGE', user: 'yo', text: '/me saluda' },
        history: { id: ROOM + BOB_ID, message: '/me saluda' },
      },
    ],
    ['not connected keeps the text', { text: 'hola', connected: false }, { action: 'notConnected', target: base.target! }],
    // Lines that carry a password leave, and nothing of them stays.
    ...(['/login s3cr3t', '#login s3cr3t', '/register mi clave', '#register mi clave'] as const).flatMap(
      (text): [string, Partial<SubmitInput>, ReturnType<typeof planSubmit>][] => [
        [
          `room: ${text} is sent and kept nowhere`,
          { text },
          { action: 'send', target: base.target!, packet: `COMMAND:${text.slice(1)}`, localCopy: null, history: null },
        ],
        [
          `private: ${text} goes to the room, with no own line and no history`,
          { text, target: bob },
          { action: 'send', target: bob, packet: `COMMAND:${text.slice(1)}`, localCopy: null, history: null },
        ],
      ],
    ),
  ])('%s', (_name, change, expected) => {
    expect(planSubmit({ ...base, ...change })).toEqual(expected);
  });
});

describe('submitText on the stores', () => {
  let sent: string[] = [];
  const lines = () => (publicChatStore.getState().messages[ROOM] ?? []).map((m) => `${m.type}|${m.text}`);

  beforeEach(() => {
    sent = openTestRoom({ enableChatHistory: true });
  });

  afterEach(() => {
    delete window.velmora;
  });

  it('sends a public line, keeps it in the room history and adds nothing to the list', () => {
    expect(submitText(' w ')).toBe(true);
    expect(sent).toEqual(['PUBLIC: w ']);
    expect(inputHistoryStore.getState().history[ROOM]).toEqual([' w ']);
    expect(lines()).toEqual([]);
  });

  it('in a private conversation sends PM and keeps the own copy there', () => {
    usersStore.getState().setPrivateChatActive({ userId: BOB_ID, id: ROOM, username: 'bob' });
    privateChatStore.getState().createUserChatSpace({ id: ROOM, userId: BOB_ID, username: 'bob' });
    expect(submitText('/kick x')).toBe(true);
    expect(sent).toEqual(['COMMAND:kick x']);
    expect(privateChatStore.getState().messages[ROOM][BOB_ID].map((m) => [m.type, m.user, m.text])).toEqual([['PRIVATEMESSAGE', 'yo', '/kick x']]);
    expect(inputHistoryStore.getState().history[ROOM + BOB_ID]).toEqual(['/kick x']);
    expect(inputHistoryStore.getState().history[ROOM]).toBeUndefined();
  });

  it('a password line typed in a conversation leaves for the room and leaves no trace: no own line, no history, nothing tapped', () => {
    const tapped: string[] = [];
    const untap = setLineTap((line) => tapped.push(line.message.text));
    usersStore.getState().setPrivateChatActive({ userId: BOB_ID, id: ROOM, username: 'bob' });
    privateChatStore.getState().createUserChatSpace({ id: ROOM, userId: BOB_ID, username: 'bob' });
    expect(submitText('#login s3cr3t')).toBe(true);
    untap();
    expect(sent).toEqual(['COMMAND:login s3cr3t']);
    expect(privateChatStore.getState().messages[ROOM][BOB_ID]).toEqual([]);
    expect(inputHistoryStore.getState().history).toEqual({});
    expect(tapped).toEqual([]);
  });

  it('a conversation opened in another room is not written to from this one', () => {
    joinChatroom({ id: OTHER, name: 'Otra', ip: '127.0.0.1', port: 5001 });
    privateChatStore.getState().createUserChatSpace({ id: OTHER, userId: BOB_ID, username: 'bob' });
    usersStore.getState().setPrivateChatActive({ userId: BOB_ID, id: OTHER, username: 'bob' });
    expect(submitText('hola')).toBe(true);
    expect(sent).toEqual(['PUBLIC:hola']);
    expect(privateChatStore.getState().messages[OTHER][BOB_ID]).toEqual([]);
    expect(inputHistoryStore.getState().history[ROOM]).toEqual(['hola']);
  });

  it('while the room is not connected nothing leaves and the room says so', () => {
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 4 });
    expect(submitText('hola')).toBe(false);
    expect(sent).toEqual([]);
    expect(lines()).toEqual([`SERVERMESSAGE|${NOT_CONNECTED_NOTICE}`]);
    expect(inputHistoryStore.getState().history[ROOM]).toBeUndefined();
  });

  it('in a private conversation, "Not connected" and "Not sent" appear in that conversation', async () => {
    usersStore.getState().setPrivateChatActive({ userId: BOB_ID, id: ROOM, username: 'bob' });
    privateChatStore.getState().createUserChatSpace({ id: ROOM, userId: BOB_ID, username: 'bob' });
    const conversation = () => privateChatStore.getState().messages[ROOM][BOB_ID].map((m) => `${m.type}|${m.text}`);
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 4 });
    expect(submitText('hola')).toBe(false);
    expect(conversation()).toEqual([`SERVERMESSAGE|${NOT_CONNECTED_NOTICE}`]);

    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 1 });
    const invoke = vi.fn(() => Promise.reject(new Error('cerrada')));
    window.velmora = { invoke, listen: vi.fn(() => Promise.resolve(() => {})) } as unknown as typeof window.velmora;
    expect(submitText('hola')).toBe(true);
    await vi.waitFor(() =>
      expect(conversation()).toEqual([`SERVERMESSAGE|${NOT_CONNECTED_NOTICE}`, 'PRIVATEMESSAGE|hola', 'SERVERMESSAGE|Not sent: cerrada']),
    );
    expect(lines()).toEqual([]);
  });

  it('a send the host refuses becomes a notice in the room', async () => {
    const invoke = vi.fn(() => Promise.reject(new Error(`No hay conexión activa con id '${ROOM}'`)));
    window.velmora = { invoke, listen: vi.fn(() => Promise.resolve(() => {})) } as unknown as typeof window.velmora;
    expect(submitText('hola')).toBe(true);
    await vi.waitFor(() => expect(lines()).toEqual([`SERVERMESSAGE|Not sent: No hay conexión activa con id '${ROOM}'`]));
    expect(invoke).toHaveBeenCalledWith('ws_send', { connectionId: ROOM, message: 'PUBLIC:hola' });
  });

  it('a host refusal of kind no_connection is worded by the room, whatever the host wrote', async () => {
    const refusal = Object.assign(new Error('cualquier texto del host'), { kind: 'no_connection' });
    const invoke = vi.fn(() => Promise.reject(refusal));
    window.velmora = { invoke, listen: vi.fn(() => Promise.resolve(() => {})) } as unknown as typeof window.velmora;
    expect(submitText('hola')).toBe(true);
    await vi.waitFor(() => expect(lines()).toEqual([`SERVERMESSAGE|${NOT_CONNECTED_NOTICE}`]));
  });

  it('a kind the contract does not list is no kind: the host text is shown', async () => {
    const refusal = Object.assign(new Error('cerrada'), { kind: 'made_up' });
    window.velmora = {
      invoke: vi.fn(() => Promise.reject(refusal)),
      listen: vi.fn(() => Promise.resolve(() => {})),
    } as unknown as typeof window.velmora;
    expect(submitText('hola')).toBe(true);
    await vi.waitFor(() => expect(lines()).toEqual(['SERVERMESSAGE|Not sent: cerrada']));
  });

  it('a browser socket that closed under us is reported the same way', () => {
    dropTestConnection();
    expect(submitText('hola')).toBe(true);
    expect(lines()).toEqual([`SERVERMESSAGE|${NOT_CONNECTED_NOTICE}`]);
  });
});
