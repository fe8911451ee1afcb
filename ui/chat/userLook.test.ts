// How users are drawn, as tables: level colours, initials, which pictures may
// be loaded, the own level, and what a room card previews.
import { describe, expect, it } from 'vitest';
import type { Message, MessageType, UserRecord } from '../state/types';
import { canModerate, cardPicture, levelColor, listPicture, ownLevel, previewOf } from './userLook';

const user = (userId: string, level: number | null): UserRecord => ({
  userId,
  username: userId,
  level,
  personalMessage: '',
  avatar: '/default.png',
  isVelmorerWeb: false,
  isVelmorerMobile: false,
});

let serial = 0;
const msg = (type: MessageType, text: string, user = ''): Message => ({ id: `m${++serial}`, type, user, text });

describe('level colours', () => {
  it.each([
    [1, '#3080ff'],
    [2, '#00c758'],
    [3, '#fb2c36'],
    [4, '#edb200'],
    [5, '#ac4bff'],
    [0, undefined],
    [6, undefined],
    [-1, undefined],
    [null, undefined],
  ])('level %s → %s (undefined: the theme text colour)', (level, colour) => {
    expect(levelColor(level)).toBe(colour);
  });
});

// 89 PNG, IHDR, width 100000, height 100000.
const HUGE_PNG_HEADER = btoa(
  String.fromCharCode(
    0x89,
    0x50,
    0x4e,
    0x47,
    0x0d,
    0x0a,
    0x1a,
    0x0a,
    0,
    0,
    0,
    13,
    0x49,
    0x48,
    0x44,
    0x52,
    0,
    1,
    0x86,
    0xa0,
    0,
    1,
    0x86,
    0xa0,
    8,
    6,
    0,
    0,
    0,
  ),
);

describe('which pictures are drawn', () => {
  const DATA = 'data:image/png;base64,iVBORw0KGgo=';
  // [avatar, in the user list, on the card and conversation header]
  it.each([
    ['/default.png', null, '/default.png'],
    [DATA, DATA, DATA],
    ['data:image/svg+xml;utf8,%3Csvg%3E', 'data:image/svg+xml;utf8,%3Csvg%3E', 'data:image/svg+xml;utf8,%3Csvg%3E'],
    // A PNG header declaring 100,000 × 100,000 pixels: never handed to the decoder.
    [`data:image/png;base64,${HUGE_PNG_HEADER}`, null, null],
    ['https://host/x?data:image', null, null],
    ['https://host/a.png', null, null],
    ['//host/data:image/png', null, null],
    ['data:text/html,<b>x</b>', null, null],
    ['javascript:alert(1)', null, null],
    ['', null, null],
    ['default', null, null],
  ])('%j: list %j, card %j', (avatar, inList, onCard) => {
    expect(listPicture(avatar)).toBe(inList);
    expect(cardPicture(avatar)).toBe(onCard);
  });
});

describe('own level', () => {
  const me = 'me';
  it.each([
    ['missing entry', [user('ana', 3)], 0, false],
    ['no list', undefined, 0, false],
    ['level 0', [user(me, 0)], 0, false],
    ['no level', [user(me, null)], 0, false],
    ['level 1', [user(me, 1)], 1, true],
    ['level 5', [user('ana', 0), user(me, 5)], 5, true],
    ['level 6', [user(me, 6)], 6, true],
  ])('%s', (_, users, level, moderator) => {
    expect(ownLevel(users, me)).toBe(level);
    expect(canModerate(users, me)).toBe(moderator);
  });
});

describe('room card preview', () => {
  it.each([
    ['no message', [], null],
    ['a text', [msg('PUBLICMESSAGE', 'hola', 'ana')], 0],
    ['a notice', [msg('SERVERMESSAGE', 'Logging in')], 0],
    ['a voice clip after text', [msg('PUBLICMESSAGE', 'hola', 'ana'), msg('AUDIOMESSAGE', 'data:audio/mp3;base64,AA', 'ana')], null],
    ['a scribble after text', [msg('PUBLICMESSAGE', 'hola', 'ana'), msg('SCRIBBLEMESSAGE', 'data:image/png;base64,AA', 'ana')], null],
    ['a room link', [msg('SERVERMESSAGE', 'Chatroom: [Sala](10.0.0.1,5000)')], null],
    ['a room link form with a non-IPv4 address', [msg('ANNOUNCEMESSAGE', 've a Chatroom: [Sala](host.example,5000) ya')], null],
    ['a text after a room link', [msg('SERVERMESSAGE', 'Chatroom: [Sala](10.0.0.1,5000)'), msg('PUBLICMESSAGE', 'hola', 'ana')], 1],
  ] as [string, Message[], number | null][])('%s', (_, list, shown) => {
    expect(previewOf(list)).toBe(shown === null ? null : list[shown]);
  });
});
