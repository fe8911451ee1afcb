// What each received packet does to the stores. `dispatchPacket` parses one
// frame and runs the handler for its keyword; unknown keywords, frames that
// are not packets and packets missing a required field change nothing.
import { encode } from '../state/profile/identity';
import { attentionStore, isIgnoredAlways } from '../state/attention/attentionStore';
import { friendArrivals } from '../state/attention/friendArrivals';
import { modalStore } from '../state/modalStore';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences, type PreferencesData } from '../state/profile/preferences';
import type { MediaKind } from '../protocol/media';
import { hasConversation, privateChatActions, privateChatStore } from '../state/lines/privateChatStore';
import { addNotice, publicChatActions, publicChatStore } from '../state/lines/publicChatStore';
import { replaceChatroom } from '../state/rooms/rooms';
import { DEFAULT_AVATAR, type MessageType } from '../state/types';
import { usersActions, usersStore } from '../state/users/usersStore';
import { endsInNumber, isDottedIPv4 } from '../config/seedForm.mjs';
import { parseAresPacket, readFlag, readLeadingInteger, readPort } from '../protocol/parser';
import { isLocalHost } from '../protocol/localAddress';
import { roomIdOf } from '../state/rooms/roomIdentity';
import { roomAcknowledged } from './roomPasswords';
import { banListStore } from '../state/rooms/banListStore';
import { boundFields, boundUserPicture } from './fieldBounds';
import { judgeRedirect, LOCAL_REDIRECT_REFUSED, recordRedirect, refuseLocalRedirect, TOO_MANY_REDIRECTS } from './redirectLimit';

type Handler = (id: string, fields: string[]) => void;

const JPEG_PREFIX = 'data:image/jpeg;base64,';

/**
 * User identifiers are SHA-1 of the name. The same few names come back in
 * every JOIN, PART and PM, so the digests are kept in a small cache, bounded
 * in entries and in the characters of the names it holds.
 */
const userIdCache = new Map<string, string>();
const USER_ID_CACHE_LIMIT = 4096;
const USER_ID_CACHE_CHARS = 256 * 1024;
let userIdCacheChars = 0;

export function userIdOf(name: string): string {
  let id = userIdCache.get(name);
  if (id === undefined) {
    id = encode(name);
    if (userIdCache.size >= USER_ID_CACHE_LIMIT || userIdCacheChars + name.length > USER_ID_CACHE_CHARS) {
      userIdCache.clear();
      userIdCacheChars = 0;
    }
    // A name longer than the whole budget is not kept at all.
    if (name.length <= USER_ID_CACHE_CHARS) {
      userIdCache.set(name, id);
      userIdCacheChars += name.length;
    }
  }
  return id;
}

/**
 * Picture fields: empty → the built-in picture; a data URL stays; bare Base64
 * gets the JPEG header. Anything but a PNG, JPEG, GIF or WebP data address
 * of at most 256 KiB (a web address hidden behind "data:image", a huge
 * picture) is the built-in picture too.
 */
export function normalisePicture(field: string): string {
  if (field === '') return DEFAULT_AVATAR;
  const picture = field.startsWith('data:image') ? field : JPEG_PREFIX + field;
  return boundUserPicture(picture) ?? DEFAULT_AVATAR;
}

function field(fields: string[], index: number): string {
  return fields[index] ?? '';
}

function publicMessage(id: string, type: MessageType, user: string, text: string): void {
  // Not through getState, which would commit the lines held for this burst.
  publicChatActions.addMessage({ id, type, user, text });
}

function addListedUser(id: string, fields: string[], detailed: boolean): void {
  const name = fields[0];
  let personalMessage = '';
  let avatar = DEFAULT_AVATAR;
  let level: number | undefined;
  let web = false;
  let mobile = false;
  if (!detailed) {
    level = readLeadingInteger(fields[1]);
  } else {
    personalMessage = field(fields, 1);
    const picture = field(fields, 2);
    // A picture that already is a data address keeps it: a second header in
    // front would break it.
    avatar = normalisePicture(picture);
    level = readLeadingInteger(fields[4]);
    web = readFlag(fields[5]);
    mobile = readFlag(fields[6]);
  }
  usersActions.addUser({
    id,
    userId: userIdOf(name),
    username: name,
    level: level ?? null,
    personalMessage,
    avatar,
    isVelmorerWeb: web,
    isVelmorerMobile: mobile,
  });
}

/** Letters, digits, dots and hyphens: a host name or IPv4 address, nothing that could bend the URL. */
const REDIRECT_HOST = /^[A-Za-z0-9.-]+$/;

function redirect(oldId: string, fields: string[]): void {
  const address = fields[0];
  const port = readPort(fields[1]);
  if (address === undefined || port === undefined) return;
  const host = address.trim();
  if (!REDIRECT_HOST.test(host)) return;
  // "0177.0.0.1", "0x7f.1" or "2130706433" would reach 127.0.0.1 past the local-address check.
  if (endsInNumber(host) && !isDottedIPv4(host)) return;
  const room = openChatroomsStore.getState().openChatrooms.find((r) => r.id === oldId);
  if (room === undefined) return;
  const newId = roomIdOf(host, port);
  // Being sent to the room we are in would close it without opening another.
  if (newId === oldId) return;
  // A server on the internet must not send every reader into their own
  // machine or network; a room that lives there may.
  if (isLocalHost(host) && !isLocalHost(room.ip)) {
    if (refuseLocalRedirect(oldId)) addNotice(oldId, LOCAL_REDIRECT_REFUSED);
    return;
  }
  const now = Date.now();
  const verdict = judgeRedirect(oldId, now);
  if (verdict !== 'follow') {
    if (verdict === 'refuse') addNotice(oldId, TOO_MANY_REDIRECTS);
    return;
  }
  recordRedirect(oldId, newId, now);
  // The trimmed address: blanks around it would make the connection URL invalid.
  replaceChatroom(oldId, { id: newId, name: field(fields, 2), ip: host, port });
}

const prefs = () => preferences.getState();

/** Someone the person chose "Ignorar siempre" for: nothing of theirs shows or alerts. */
const ignored = (name: string | undefined): boolean => name !== undefined && isIgnoredAlways(attentionStore.getState(), name);

/** What carries a person's own words or media, by the field that names the sender. */
const SENDER_FIELD: ReadonlyMap<string, number> = new Map([
  ['PUBLIC', 0],
  ['EMOTE', 0],
  ['PM', 0],
  ['BUZZ', 0],
  ['AUDIO_HEAD', 0],
  ['SCRIBBLE_HEAD', 0],
  ['SCRIBBLE_GIF', 0],
  ['PM_AUDIO_HEAD', 0],
  ['PM_AUDIO_BLOCK', 0],
  ['PM_SCRIBBLE_HEAD', 0],
  ['PM_SCRIBBLE_BLOCK', 0],
]);

/** Handlers whose first field is required; the packet is ignored without it. */
const REQUIRES_NAME = new Set([
  'USERLIST',
  'USERINFO',
  'JOIN',
  'JOININFO',
  'PART',
  'UPDATE',
  'PM',
  'OFFLINE',
  'PERSMSG',
  'AVATAR',
  'PM_AUDIO_HEAD',
  'PM_AUDIO_BLOCK',
  'PM_SCRIBBLE_HEAD',
  'PM_SCRIBBLE_BLOCK',
]);

const handlers = new Map<string, Handler>([
  [
    'ACK',
    (id) => {
      addNotice(id, 'Successful, loading info');
      usersStore.getState().cleanUsersSpace({ id });
      friendArrivals.login(id);
      const room = openChatroomsStore.getState().openChatrooms.find((r) => r.id === id);
      roomAcknowledged(id, room ? roomIdOf(room.ip, room.port) : id);
    },
  ],
  ['USERLIST', (id, f) => addListedUser(id, f, false)],
  ['USERINFO', (id, f) => addListedUser(id, f, true)],
  [
    'USERLIST_END',
    (id) => {
      addNotice(id, 'Ready');
      friendArrivals.listEnd(id);
    },
  ],
  [
    'JOIN',
    (id, f) => {
      publicMessage(id, 'JOINMESSAGE', '', `${f[0]} has joined`);
      addListedUser(id, f, false);
      friendArrivals.join(id, f[0]);
    },
  ],
  [
    'JOININFO',
    (id, f) => {
      publicMessage(id, 'JOINMESSAGE', '', `${f[0]} has joined`);
      addListedUser(id, f, true);
      friendArrivals.join(id, f[0]);
    },
  ],
  [
    'PART',
    (id, f) => {
      publicMessage(id, 'PARTMESSAGE', '', `${f[0]} has parted`);
      usersActions.deleteUser({ id, userId: userIdOf(f[0]) });
    },
  ],
  [
    'UPDATE',
    (id, f) => {
      usersActions.setUserProperty({ id, userId: userIdOf(f[0]), prop: 'level', value: readLeadingInteger(f[1]) ?? null });
    },
  ],
  ['PUBLIC', (id, f) => publicMessage(id, 'PUBLICMESSAGE', field(f, 0), field(f, 1))],
  // An emote is drawn as a notice but stays marked as a user's text.
  ['EMOTE', (id, f) => publicChatActions.addMessage({ id, type: 'SERVERMESSAGE', user: '', text: `${field(f, 0)} ${field(f, 1)}`, emote: true })],
  [
    'PM',
    (id, f) => {
      if (!prefs().enablePrivateMessages) return;
      const username = f[0];
      const userId = userIdOf(username);
      privateChatActions.createUserChatSpace({ id, userId, username, fromRoom: true });
      // Refused (the room has opened too many conversations): no line, no mark, no alert.
      if (!hasConversation(id, userId)) return;
      privateChatActions.addMessage({ id, userId, type: 'PRIVATEMESSAGE', user: username, text: field(f, 1) });
      privateChatActions.setHasNewMessages({ id, userId, value: true });
      modalStore.getState().setNewPrivateMessageInfo({ id, userId, username });
    },
  ],
  [
    'OFFLINE',
    (id, f) => {
      privateChatActions.addMessage({ id, userId: userIdOf(f[0]), type: 'PRIVATEMESSAGE', user: '', text: 'User offline' });
    },
  ],
  [
    'NOSUCH',
    (id, f) => {
      publicMessage(id, 'ANNOUNCEMESSAGE', '', field(f, 0));
      banListStore.getState().takeLine(id, field(f, 0));
    },
  ],
  [
    'SOCKET_MESSAGE',
    (id, f) => {
      addNotice(id, field(f, 0));
      banListStore.getState().takeLine(id, field(f, 0));
    },
  ],
  [
    'PERSMSG',
    (id, f) => {
      usersActions.setUserProperty({ id, userId: userIdOf(f[0]), prop: 'personalMessage', value: field(f, 1) });
    },
  ],
  [
    'AVATAR',
    (id, f) => {
      usersActions.setUserProperty({ id, userId: userIdOf(f[0]), prop: 'avatar', value: normalisePicture(field(f, 1)) });
    },
  ],
  [
    'BUZZ',
    (id, f) => {
      if (!prefs().enableBuzzes) return;
      modalStore.getState().fireBuzz({ username: field(f, 0), id });
    },
  ],
  ['REDIRECT', (id, f) => redirect(id, f)],
  ['SERVER_INFO', (id, f) => openChatroomsStore.getState().setSupportsVelmora({ id, version: field(f, 0) })],
  [
    'SCRIBBLE_GIF',
    (id, f) => {
      if (!prefs().enableImagesScribbles) return;
      publicMessage(id, 'SCRIBBLEMESSAGE', '', field(f, 1));
    },
  ],
  // Clips and pictures in blocks, public and private (private ones are
  // private messages too: with those switched off they leave no
  // conversation, no assembly and no alert).
  ...mediaHandlers('audio'),
  ...mediaHandlers('scribble'),
]);

/** The switch that lets a kind of media in. */
const MEDIA_SWITCH = { audio: 'enableAudios', scribble: 'enableImagesScribbles' } as const satisfies Record<MediaKind, keyof PreferencesData>;

/** The head and block handlers of one kind of media, public ("AUDIO_HEAD") and private ("PM_AUDIO_HEAD"). */
function mediaHandlers(kind: MediaKind): [string, Handler][] {
  const word = kind.toUpperCase();
  const allowed = () => prefs()[MEDIA_SWITCH[kind]];
  const allowedPrivately = () => allowed() && prefs().enablePrivateMessages;
  return [
    [
      `${word}_HEAD`,
      (id, f) => {
        if (!allowed()) return;
        const head = { id, sender: field(f, 0), total: readLeadingInteger(f[1]) ?? null };
        const store = publicChatStore.getState();
        if (kind === 'audio') store.setAudioHead(head);
        else store.setScribbleHead(head);
      },
    ],
    [
      `${word}_BLOCK`,
      (id, f) => {
        if (!allowed()) return;
        const block = { id, data: field(f, 0) };
        const store = publicChatStore.getState();
        if (kind === 'audio') store.setAudioBlock(block);
        else store.setScribbleBlock(block);
      },
    ],
    [
      `PM_${word}_HEAD`,
      (id, f) => {
        if (allowedPrivately()) privateHead(id, f, kind);
      },
    ],
    [
      `PM_${word}_BLOCK`,
      (id, f) => {
        if (!allowedPrivately()) return;
        const block = { id, userId: userIdOf(f[0]), data: field(f, 1) };
        const store = privateChatStore.getState();
        if (kind === 'audio') store.setAudioBlock(block);
        else store.setScribbleBlock(block);
      },
    ],
  ];
}

function privateHead(id: string, f: string[], kind: MediaKind): void {
  const username = f[0];
  const userId = userIdOf(username);
  const total = readLeadingInteger(f[1]) ?? null;
  privateChatStore.getState().createUserChatSpace({ id, userId, username, fromRoom: true });
  if (!hasConversation(id, userId)) return;
  const store = privateChatStore.getState();
  if (kind === 'audio') store.setAudioHead({ id, userId, sender: username, total });
  else store.setScribbleHead({ id, userId, sender: username, total });
  modalStore.getState().setNewPrivateMessageInfo({ id, userId, username });
}

/** The keywords this table understands (for tests and tools). */
export const HANDLED_KEYWORDS: readonly string[] = [...handlers.keys()];

/**
 * Parses one frame and applies it to the stores of room `id`. Never throws:
 * a fault in a handler is logged and the frame is dropped.
 */
export function dispatchPacket(id: string, frame: string): void {
  const packet = parseAresPacket(frame);
  if (!packet) return;
  const handler = handlers.get(packet.keyword);
  if (!handler) return;
  if (REQUIRES_NAME.has(packet.keyword) && packet.fields.length === 0) return;
  try {
    const fields = boundFields(packet.keyword, packet.fields);
    const sender = SENDER_FIELD.get(packet.keyword);
    if (sender !== undefined && ignored(fields[sender])) return;
    handler(id, fields);
  } catch (error) {
    console.error('[session] handler failed for', packet.keyword, error);
  }
}
