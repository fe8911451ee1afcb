import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { encode } from '../state/profile/identity';
import { attentionStore, initialAttentionData } from '../state/attention/attentionStore';
import { modalStore } from '../state/modalStore';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { conversationKey, MAX_CONVERSATIONS_PER_ROOM, privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { MAX_USERS_PER_ROOM, usersStore } from '../state/users/usersStore';
import { lengthPrefixedPacket } from '../protocol/packets';
import { LOCAL_REDIRECT_REFUSED, MAX_REDIRECTS, REDIRECT_WINDOW_MS, resetRedirectLimits, TOO_MANY_REDIRECTS } from './redirectLimit';
import { dispatchPacket, HANDLED_KEYWORDS } from './sessionDispatch';

const ROOM = '127.0.0.1:5000';
const pkt = (keyword: string, ...fields: string[]) => lengthPrefixedPacket(keyword, fields);
const feed = (...frames: string[]) => frames.forEach((f) => dispatchPacket(ROOM, f));
const messages = () => publicChatStore.getState().messages[ROOM].map(({ type, user, text }) => ({ type, user, text }));
const users = () => usersStore.getState().users[ROOM];
const privateList = (name: string) =>
  (privateChatStore.getState().messages[ROOM]?.[encode(name)] ?? []).map(({ type, user, text }) => ({ type, user, text }));

beforeEach(() => {
  resetRoomStores();
  resetRedirectLimits();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
});

describe('room and user packets', () => {
  it('ACK empties the user list so USERLIST rebuilds it after every login', () => {
    feed('ACK:', pkt('USERLIST', 'ana', '2'), pkt('USERLIST', 'bob', 'x'), 'USERLIST_END:');
    feed('ACK:', pkt('USERLIST', 'bob', '0'));
    expect(users()).toEqual([
      {
        userId: encode('bob'),
        username: 'bob',
        level: 0,
        personalMessage: '',
        avatar: '/default.png',
        isVelmorerWeb: false,
        isVelmorerMobile: false,
      },
    ]);
    expect(messages().map((m) => m.text)).toEqual(['Successful, loading info', 'Ready', 'Successful, loading info']);
    expect(messages().every((m) => m.type === 'SERVERMESSAGE' && m.user === '')).toBe(true);
  });

  it.each([
    [
      'USERINFO, bare picture',
      pkt('USERINFO', 'ana', 'hola', 'QUJD', 'x', ' 3', '1', '0'),
      { personalMessage: 'hola', avatar: 'data:image/jpeg;base64,QUJD', level: 3, isVelmorerWeb: true, isVelmorerMobile: false },
    ],
    [
      'USERINFO, picture already a data URL keeps it (no second header)',
      pkt('USERINFO', 'ana', '', 'data:image/png;base64,AA', '', '', '0', '1'),
      { avatar: 'data:image/png;base64,AA', level: null, isVelmorerMobile: true },
    ],
    ['USERINFO, no picture', pkt('USERINFO', 'ana', 'pm', ''), { avatar: '/default.png', level: null }],
    [
      'JOININFO, data URL kept',
      pkt('JOININFO', 'ana', '', 'data:image/png;base64,AA', '', '5', '1', '1'),
      { avatar: 'data:image/png;base64,AA', level: 5, isVelmorerWeb: true, isVelmorerMobile: true },
    ],
    ['JOININFO, bare picture', pkt('JOININFO', 'ana', '', 'QUJD'), { avatar: 'data:image/jpeg;base64,QUJD' }],
  ])('%s', (_name, frame, expected) => {
    feed(frame);
    expect(users()).toHaveLength(1);
    expect(users()[0]).toMatchObject({ userId: encode('ana'), username: 'ana', ...expected });
  });

  it('JOIN, UPDATE, PERSMSG, AVATAR and PART follow one user through the room', () => {
    feed(pkt('JOIN', 'ana', '0'), pkt('UPDATE', 'ana', '2'), pkt('PERSMSG', 'ana', '\u000304hola'), pkt('AVATAR', 'ana', 'QUJD'));
    expect(users()[0]).toMatchObject({ level: 2, personalMessage: '\u000304hola', avatar: 'data:image/jpeg;base64,QUJD' });
    feed(pkt('AVATAR', 'ana', ''));
    expect(users()[0].avatar).toBe('/default.png');
    feed(pkt('PART', 'ana'));
    expect(users()).toEqual([]);
    expect(messages()).toEqual([
      { type: 'JOINMESSAGE', user: '', text: 'ana has joined' },
      { type: 'PARTMESSAGE', user: '', text: 'ana has parted' },
    ]);
  });

  it("PUBLIC is a chat line, EMOTE a notice marked as a user's emote, NOSUCH an announcement, SOCKET_MESSAGE a notice", () => {
    feed(
      pkt('PUBLIC', 'ana', 'hi: there, all'),
      pkt('EMOTE', 'ana', 'waves'),
      pkt('NOSUCH', 'no such command'),
      pkt('SOCKET_MESSAGE', 'restart soon'),
    );
    expect(messages()).toEqual([
      { type: 'PUBLICMESSAGE', user: 'ana', text: 'hi: there, all' },
      { type: 'SERVERMESSAGE', user: '', text: 'ana waves' },
      { type: 'ANNOUNCEMESSAGE', user: '', text: 'no such command' },
      { type: 'SERVERMESSAGE', user: '', text: 'restart soon' },
    ]);
    // Only the emote carries the mark that keeps it from becoming a saved-room entry.
    expect(publicChatStore.getState().messages[ROOM].map((m) => m.emote === true)).toEqual([false, true, false, false]);
  });

  it('SERVER_INFO marks the room product-aware with its version', () => {
    feed(pkt('SERVER_INFO', 'II'));
    expect(openChatroomsStore.getState().openChatrooms[0]).toMatchObject({ supportsvelmora: true, version: 'II' });
  });
});

describe('private packets', () => {
  it('PM opens the conversation, adds the line, marks it unread and raises the signal', () => {
    feed(pkt('PM', 'ana', 'psst'));
    expect(privateList('ana')).toEqual([{ type: 'PRIVATEMESSAGE', user: 'ana', text: 'psst' }]);
    expect(privateChatStore.getState().list[ROOM]).toEqual([{ userId: encode('ana'), username: 'ana' }]);
    expect(privateChatStore.getState().hasNewMessages[conversationKey(ROOM, encode('ana'))]).toBe(true);
    expect(modalStore.getState().newPrivateMessageInfo).toEqual({ id: ROOM, userId: encode('ana'), username: 'ana' });
  });

  it('PM while private messages are off leaves no trace', () => {
    preferences.getState().setPreference({ key: 'enablePrivateMessages', value: false });
    feed(pkt('PM', 'ana', 'psst'));
    expect(privateChatStore.getState().list[ROOM]).toEqual([]);
    expect(privateChatStore.getState().hasNewMessages).toEqual({});
    expect(modalStore.getState().newPrivateMessageInfo.id).toBe('');
  });

  it('OFFLINE adds "User offline" only to an open conversation', () => {
    feed(pkt('OFFLINE', 'ghost'));
    expect(privateChatStore.getState().messages[ROOM]).toEqual({});
    feed(pkt('PM', 'ana', 'hi'), pkt('OFFLINE', 'ana'));
    expect(privateList('ana').at(-1)).toEqual({ type: 'PRIVATEMESSAGE', user: '', text: 'User offline' });
  });

  it('a private picture head opens the conversation and raises the signal before any block', () => {
    feed(pkt('PM_SCRIBBLE_HEAD', 'ana', '2'));
    expect(privateChatStore.getState().list[ROOM]).toEqual([{ userId: encode('ana'), username: 'ana' }]);
    expect(modalStore.getState().newPrivateMessageInfo.username).toBe('ana');
    feed(pkt('PM_SCRIBBLE_BLOCK', 'ana', 'iVBO'), pkt('PM_SCRIBBLE_BLOCK', 'ana', 'Rw=='));
    expect(privateList('ana')).toEqual([{ type: 'PRIVATESCRIBBLEMESSAGE', user: 'ana', text: 'data:image/png;base64,iVBORw==' }]);
  });

  it('a private clip is joined as it arrived', () => {
    feed(pkt('PM_AUDIO_HEAD', 'ana', '2'), pkt('PM_AUDIO_BLOCK', 'ana', 'data:audio/mp3;base64,'), pkt('PM_AUDIO_BLOCK', 'ana', 'SUQz'));
    expect(privateList('ana')).toEqual([{ type: 'PRIVATEAUDIOMESSAGE', user: 'ana', text: 'data:audio/mp3;base64,SUQz' }]);
  });
});

describe('private messages switched off', () => {
  const off = () => preferences.getState().setPreference({ key: 'enablePrivateMessages', value: false });
  const noTrace = () => {
    const s = privateChatStore.getState();
    expect(s.list[ROOM]).toEqual([]);
    expect(s.messages[ROOM]).toEqual({});
    expect(s.audios).toEqual({});
    expect(s.scribbles).toEqual({});
    expect(s.hasNewMessages).toEqual({});
    expect(modalStore.getState().newPrivateMessageInfo).toEqual({ id: '', userId: '', username: '' });
  };

  it.each([
    [
      'a private clip',
      [pkt('PM_AUDIO_HEAD', 'ana', '2'), pkt('PM_AUDIO_BLOCK', 'ana', 'data:audio/mp3;base64,'), pkt('PM_AUDIO_BLOCK', 'ana', 'SUQz')],
    ],
    ['a private picture', [pkt('PM_SCRIBBLE_HEAD', 'ana', '1'), pkt('PM_SCRIBBLE_BLOCK', 'ana', 'iVBORw==')]],
    ['a head alone', [pkt('PM_AUDIO_HEAD', 'ana', '5')]],
    ['a private line', [pkt('PM', 'ana', 'psst')]],
  ])('%s leaves no trace: no conversation, no assembly, no mark, no alert', (_what, frames) => {
    off();
    feed(...frames);
    noTrace();
  });

  it('a clip into a conversation opened before the switch went off adds nothing and marks nothing', () => {
    feed(pkt('PM', 'ana', 'hola'));
    privateChatStore.getState().setHasNewMessages({ id: ROOM, userId: encode('ana'), value: false });
    modalStore.setState(modalStore.getInitialState(), true);
    off();
    feed(
      pkt('PM_AUDIO_HEAD', 'ana', '1'),
      pkt('PM_AUDIO_BLOCK', 'ana', 'SUQz'),
      pkt('PM_SCRIBBLE_HEAD', 'ana', '1'),
      pkt('PM_SCRIBBLE_BLOCK', 'ana', 'iVBO'),
    );
    expect(privateList('ana')).toEqual([{ type: 'PRIVATEMESSAGE', user: 'ana', text: 'hola' }]);
    expect(privateChatStore.getState().hasNewMessages[conversationKey(ROOM, encode('ana'))]).toBe(false);
    expect(modalStore.getState().newPrivateMessageInfo.id).toBe('');
  });
});

describe('caps on what a room can make us hold', () => {
  afterEach(() => vi.restoreAllMocks());

  it('100,000 USERLIST entries stay within the cap, with one log line', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    feed('ACK:');
    for (let i = 0; i < 100_000; i++) dispatchPacket(ROOM, pkt('USERLIST', `user${i}`, '0'));
    feed('USERLIST_END:');
    expect(users()).toHaveLength(MAX_USERS_PER_ROOM);
    expect(users()[0].username).toBe('user0');
    expect(warn).toHaveBeenCalledTimes(1);
    // The next login's ACK starts a fresh list.
    feed('ACK:', pkt('USERLIST', 'ana', '0'));
    expect(users().map((u) => u.username)).toEqual(['ana']);
  }, 60_000); // a hundred thousand digests: seconds on a busy machine

  it.each([
    ['private lines', (name: string) => [pkt('PM', name, 'hola')]],
    ['private clips', (name: string) => [pkt('PM_AUDIO_HEAD', name, '1'), pkt('PM_AUDIO_BLOCK', name, 'SUQz')]],
    ['private pictures', (name: string) => [pkt('PM_SCRIBBLE_HEAD', name, '1')]],
  ])('%s from ever new names open at most the cap of conversations; the refused ones raise no alert', (_what, frames) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    for (let i = 0; i < MAX_CONVERSATIONS_PER_ROOM; i++) feed(...frames(`n${i}`));
    modalStore.setState(modalStore.getInitialState(), true);
    for (let i = MAX_CONVERSATIONS_PER_ROOM; i < MAX_CONVERSATIONS_PER_ROOM + 200; i++) feed(...frames(`n${i}`));
    const s = privateChatStore.getState();
    expect(s.list[ROOM]).toHaveLength(MAX_CONVERSATIONS_PER_ROOM);
    expect(Object.keys(s.hasNewMessages)).toHaveLength(MAX_CONVERSATIONS_PER_ROOM);
    expect(modalStore.getState().newPrivateMessageInfo.id).toBe('');
    expect(warn).toHaveBeenCalledTimes(1);
    // Conversations already open go on.
    feed(pkt('PM', 'n0', 'sigo aquí'));
    expect(privateList('n0').at(-1)?.text).toBe('sigo aquí');
  });
});

describe('gates', () => {
  it.each([
    ['enableBuzzes', [pkt('BUZZ', 'ana')], () => modalStore.getState().buzzes.counter],
    ['enableAudios', [pkt('AUDIO_HEAD', 'ana', '1'), pkt('AUDIO_BLOCK', 'QQ==')], () => messages().length],
    ['enableAudios', [pkt('PM_AUDIO_HEAD', 'ana', '1'), pkt('PM_AUDIO_BLOCK', 'ana', 'QQ==')], () => privateList('ana').length],
    ['enableImagesScribbles', [pkt('SCRIBBLE_HEAD', 'ana', '1'), pkt('SCRIBBLE_BLOCK', 'QQ==')], () => messages().length],
    ['enableImagesScribbles', [pkt('SCRIBBLE_GIF', 'ana', 'https://x/y.gif')], () => messages().length],
    ['enableImagesScribbles', [pkt('PM_SCRIBBLE_HEAD', 'ana', '1'), pkt('PM_SCRIBBLE_BLOCK', 'ana', 'QQ==')], () => privateList('ana').length],
  ] as const)('%s off drops %s; on lets it through', (gate, frames, count) => {
    preferences.getState().setPreference({ key: gate, value: false });
    feed(...frames);
    expect(count()).toBe(0);
    preferences.getState().setPreference({ key: gate, value: true });
    feed(...frames);
    expect(count()).toBe(1);
  });

  it('switching clips on during a public transfer does not revive it', () => {
    preferences.getState().setPreference({ key: 'enableAudios', value: false });
    feed(pkt('AUDIO_HEAD', 'ana', '2'), pkt('AUDIO_BLOCK', 'A'));
    preferences.getState().setPreference({ key: 'enableAudios', value: true });
    feed(pkt('AUDIO_BLOCK', 'B'));
    expect(messages()).toEqual([]);
    expect(publicChatStore.getState().audios).toEqual({});
  });

  it('SCRIBBLE_GIF shows the picture field unchanged, without a sender', () => {
    feed(pkt('SCRIBBLE_GIF', 'ana', 'R0lGOD'));
    expect(messages()).toEqual([{ type: 'SCRIBBLEMESSAGE', user: '', text: 'R0lGOD' }]);
  });
});

describe('lasting ignores', () => {
  beforeEach(() => attentionStore.setState({ ...initialAttentionData() }));
  afterEach(() => attentionStore.setState({ ...initialAttentionData() }));

  const pmCount = () => privateList('ana').length;
  it.each([
    ['a public line', [pkt('PUBLIC', 'ana', 'hola')], () => messages().length],
    ['an emote', [pkt('EMOTE', 'ana', 'saluda')], () => messages().length],
    ['a private message', [pkt('PM', 'ana', 'hola')], pmCount],
    ['a buzz', [pkt('BUZZ', 'ana')], () => modalStore.getState().buzzes.counter],
    ['a clip', [pkt('AUDIO_HEAD', 'ana', '1'), pkt('AUDIO_BLOCK', 'QQ==')], () => messages().length],
    ['a picture', [pkt('SCRIBBLE_HEAD', 'ana', '1'), pkt('SCRIBBLE_BLOCK', 'QQ==')], () => messages().length],
    ['a GIF', [pkt('SCRIBBLE_GIF', 'ana', 'https://x/y.gif')], () => messages().length],
    ['a private clip', [pkt('PM_AUDIO_HEAD', 'ana', '1'), pkt('PM_AUDIO_BLOCK', 'ana', 'QQ==')], pmCount],
    ['a private picture', [pkt('PM_SCRIBBLE_HEAD', 'ana', '1'), pkt('PM_SCRIBBLE_BLOCK', 'ana', 'QQ==')], pmCount],
  ] as const)('%s from a nickname ignored always never shows; after "Dejar de ignorar" it does', (_what, frames, count) => {
    attentionStore.getState().ignoreAlways('ana');
    feed(...frames);
    expect(count()).toBe(0);
    expect(privateChatStore.getState().list[ROOM]).toEqual([]);
    attentionStore.getState().unignore('ana');
    feed(...frames);
    expect(count()).toBe(1);
  });

  it('leaves others, and the ignored user in the user list, alone; nothing a room sends adds to the list', () => {
    attentionStore.getState().ignoreAlways('ana');
    feed(pkt('JOIN', 'ana', '0'), pkt('PUBLIC', 'ana', 'hola'), pkt('PUBLIC', 'Ana', 'otra persona'), pkt('PUBLIC', 'bob', 'hola'));
    expect(messages()).toEqual([
      { type: 'JOINMESSAGE', user: '', text: 'ana has joined' },
      { type: 'PUBLICMESSAGE', user: 'Ana', text: 'otra persona' },
      { type: 'PUBLICMESSAGE', user: 'bob', text: 'hola' },
    ]);
    expect(users().map((u) => u.username)).toEqual(['ana']);
    feed(pkt('USERLIST', 'eva', '0'), pkt('PM', 'eva', '/ignore bob'));
    expect(attentionStore.getState().ignored).toEqual(['ana']);
    expect(attentionStore.getState().friends).toEqual([]);
  });
});

describe('redirect', () => {
  const target = '127.0.0.2:5001';

  it('replaces the room with exactly one new room, not put on screen', () => {
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
    feed(pkt('PM', 'ana', 'x'), pkt('REDIRECT', ' 127.0.0.2 ', ' 5001 ', 'Second'));
    const rooms = openChatroomsStore.getState();
    expect(rooms.openChatrooms).toEqual([{ id: target, name: 'Second', ip: '127.0.0.2', port: 5001, supportsvelmora: false, version: null }]);
    expect(rooms.currentChatroomId).toBeNull();
    expect(Object.keys(publicChatStore.getState().messages)).toEqual([target]);
    expect(Object.keys(privateChatStore.getState().messages)).toEqual([target]);
    expect(Object.keys(usersStore.getState().users)).toEqual([target]);
  });

  it.each([
    ['no port', pkt('REDIRECT', '127.0.0.2')],
    ['a port that is not a number', pkt('REDIRECT', '127.0.0.2', '50x1', 'R')],
    ['an out-of-range port', pkt('REDIRECT', '127.0.0.2', '70000', 'R')],
    ['an address that would bend the URL', pkt('REDIRECT', 'evil.example/x?', '80', 'R')],
    ['an empty address', pkt('REDIRECT', '  ', '80', 'R')],
    ['an octal loopback address', pkt('REDIRECT', '0177.0.0.1', '80', 'R')],
    ['a hex loopback address', pkt('REDIRECT', '0x7f.1', '80', 'R')],
    ['a loopback address as one number', pkt('REDIRECT', '2130706433', '80', 'R')],
    ['a dotted address with leading zeros', pkt('REDIRECT', '010.0.0.1', '80', 'R')],
  ])('with %s is ignored', (_name, frame) => {
    feed(frame);
    expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual([ROOM]);
  });

  it('to the room itself, joined from the browser, is ignored rather than closing it', () => {
    const self = '127.0.0.2:5001';
    resetRoomStores();
    joinChatroom({ id: self, name: 'Self', ip: '127.0.0.2', port: 5001 });
    dispatchPacket(self, pkt('REDIRECT', ' 127.0.0.2 ', '05001', 'Self'));
    expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual([self]);
  });

  it('for a room that is not open changes nothing', () => {
    dispatchPacket('8.8.8.8:1', pkt('REDIRECT', '8.8.4.4', '80', 'R'));
    expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual([ROOM]);
  });

  describe('into the local network', () => {
    const PUBLIC = '8.8.8.8:5000';
    beforeEach(() => {
      resetRoomStores();
      joinChatroom({ id: PUBLIC, name: 'Internet', ip: '8.8.8.8', port: 5000 });
    });
    const notices = () => (publicChatStore.getState().messages[PUBLIC] ?? []).map((m) => m.text);

    it.each(['127.0.0.1', '10.0.0.8', '172.20.1.1', '192.168.1.10', '169.254.3.3', 'localhost', 'Printer.LOCAL', '0.0.0.0'])(
      'from a room on the internet to %s is refused with one notice',
      (host) => {
        dispatchPacket(PUBLIC, pkt('REDIRECT', host, '5000', 'Trampa'));
        dispatchPacket(PUBLIC, pkt('REDIRECT', host, '5001', 'Trampa'));
        expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual([PUBLIC]);
        expect(notices()).toEqual([LOCAL_REDIRECT_REFUSED]);
      },
    );

    it('from a room on the internet to another internet address is followed', () => {
      dispatchPacket(PUBLIC, pkt('REDIRECT', 'chat.example.org', '5000', 'Otra'));
      expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual(['chat.example.org:5000']);
    });

    it('from a room in the local network to another local address is followed', () => {
      resetRoomStores();
      joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
      dispatchPacket(ROOM, pkt('REDIRECT', '192.168.1.10', '5000', 'Casa'));
      expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual(['192.168.1.10:5000']);
    });
  });
});

describe('redirect limit', () => {
  afterEach(() => vi.useRealTimers());
  /** Each hop goes to a new address, from whatever room is open now. */
  const hop = (n: number) => {
    const current = openChatroomsStore.getState().openChatrooms[0].id;
    dispatchPacket(current, pkt('REDIRECT', `127.0.1.${n}`, '5000', `Room ${n}`));
    return openChatroomsStore.getState().openChatrooms[0].id;
  };
  const noticesIn = (id: string) => (publicChatStore.getState().messages[id] ?? []).filter((m) => m.text === TOO_MANY_REDIRECTS);

  it(`follows ${MAX_REDIRECTS} redirects a minute along the chain, then stays and says so once`, () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(5_000_000);
    const visited = [ROOM];
    for (let n = 1; n <= MAX_REDIRECTS; n++) visited.push(hop(n));
    expect(new Set(visited).size).toBe(MAX_REDIRECTS + 1);
    const last = visited.at(-1)!;
    expect(hop(98)).toBe(last);
    expect(hop(99)).toBe(last);
    expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual([last]);
    expect(noticesIn(last)).toEqual([
      { id: expect.any(String), type: 'SERVERMESSAGE', user: '', text: TOO_MANY_REDIRECTS, seq: expect.any(Number), said: 0 },
    ]);
    // A minute after the first one, the room may move again.
    vi.setSystemTime(5_000_000 + REDIRECT_WINDOW_MS);
    expect(hop(100)).not.toBe(last);
  });
});

describe('bad input', () => {
  it.each([
    ['no colon', 'PUBLIC'],
    ['lower-case keyword', pkt('public', 'ana', 'x')],
    ['unknown keyword', pkt('WHATEVER', 'x')],
    ['required name missing', 'JOIN:'],
    ['required name missing (PM)', 'PM:'],
    ['prototype name as keyword', pkt('constructor', 'x')],
  ])('%s changes nothing', (_name, frame) => {
    const before = { users: users(), messages: publicChatStore.getState().messages, priv: privateChatStore.getState().messages };
    feed(frame);
    expect(users()).toBe(before.users);
    expect(publicChatStore.getState().messages).toBe(before.messages);
    expect(privateChatStore.getState().messages).toBe(before.priv);
  });

  it('a length beyond the payload gives a short field and empty later fields', () => {
    feed('PUBLIC:99999999999999999999,-5:ana');
    expect(messages()).toEqual([{ type: 'PUBLICMESSAGE', user: 'ana', text: '' }]);
  });

  it('missing optional fields read as empty texts', () => {
    feed('PUBLIC:', 'EMOTE:3:ana', 'NOSUCH:');
    expect(messages()).toEqual([
      { type: 'PUBLICMESSAGE', user: '', text: '' },
      { type: 'SERVERMESSAGE', user: '', text: 'ana ' },
      { type: 'ANNOUNCEMESSAGE', user: '', text: '' },
    ]);
  });

  it('a room whose spaces are gone is left unchanged by every packet kind', () => {
    const gone = '127.0.0.9:1';
    for (const keyword of HANDLED_KEYWORDS.filter((k) => k !== 'ACK' && k !== 'REDIRECT')) {
      dispatchPacket(gone, pkt(keyword, 'ana', '1', 'x', 'y', '1', '1', '1'));
    }
    expect(publicChatStore.getState().messages[gone]).toBeUndefined();
    expect(usersStore.getState().users[gone]).toBeUndefined();
    expect(publicChatStore.getState().audios[gone]).toBeUndefined();
  });
});

describe('what a room sends is bounded where it enters', () => {
  const MiB = 1024 * 1024;

  it('a 1 MiB nickname and a 1.9 MiB line are kept cut', () => {
    const nick = 'n'.repeat(MiB);
    feed(pkt('JOIN', nick, '0'), pkt('PUBLIC', nick, 'l'.repeat(1.9 * MiB)), pkt('PERSMSG', nick, 'p'.repeat(MiB)));
    const [user] = Object.values(users());
    expect(user.username).toBe('n'.repeat(64));
    expect(user.personalMessage).toBe(`${'p'.repeat(255)}…`);
    const line = messages().find((m) => m.type === 'PUBLICMESSAGE')!;
    expect(line.user).toBe('n'.repeat(64));
    expect(line.text).toBe(`${'l'.repeat(3999)}…`);
  });

  it.each([
    ['a web address dressed as a picture', 'https://evil.example/x.png?data:image/png;base64,AAAA'],
    ['a picture of more than 256 KiB', `data:image/png;base64,${'A'.repeat(256 * 1024)}`],
    ['a picture type that is not allowed', 'data:image/svg+xml;base64,PHN2Zz4='],
  ])('an avatar that is %s becomes the built-in picture', (_what, picture) => {
    feed(pkt('JOIN', 'ana', '0'), pkt('AVATAR', 'ana', picture));
    expect(Object.values(users())[0].avatar).toBe('/default.png');
  });
});
