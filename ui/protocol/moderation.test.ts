import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  announcePacket,
  commandText,
  levelAllows,
  listBansPacket,
  loginPacket,
  MAX_COMMAND_TEXT,
  redirectLink,
  roomActionsFor,
  unbanPacket,
  userActionPacket,
  userActionsFor,
  type ModerationAction,
  type UserActionArgs,
} from './moderation';

/**
 * How a room server tells the user a command is about from the rest: the
 * whole remainder when it names a user; else a quoted name (exact, else the
 * first name it begins) with the rest after the closing quote.
 */
function serverReads(packet: string, users: readonly string[]): { word: string; target: string | null; args: string } {
  expect(packet.startsWith('COMMAND:')).toBe(true);
  const text = packet.slice('COMMAND:'.length);
  const space = text.indexOf(' ');
  const word = space < 0 ? text : text.slice(0, space);
  if (space < 0) return { word, target: null, args: '' };
  let rest = text.slice(space + 1);
  if (users.includes(rest)) return { word, target: rest, args: '' };
  if (rest.startsWith('"') && rest.lastIndexOf('"') > 0) {
    rest = rest.slice(1);
    const quoted = rest.slice(0, rest.indexOf('"'));
    const target = users.find((u) => u === quoted) ?? users.find((u) => u.startsWith(quoted)) ?? null;
    let args = rest.slice(rest.indexOf('"') + 1);
    if (args.startsWith(' ')) args = args.slice(1);
    return { word, target, args: target ? args : '' };
  }
  return { word, target: null, args: '' };
}

const ROOM = { address: '127.0.0.1', port: 5001, name: 'Sala Dos' };

describe('userActionPacket', () => {
  const cases: [string, UserActionArgs, string | null][] = [
    ['kick without a reason', { action: 'kick', name: 'ana' }, 'COMMAND:kick ana'],
    ['kick with a reason', { action: 'kick', name: 'ana', reason: 'spam' }, 'COMMAND:kick "ana" spam'],
    ['a name with blanks, no reason', { action: 'kick', name: 'José María' }, 'COMMAND:kick José María'],
    ['a name with blanks and a reason', { action: 'kick', name: 'José María', reason: 'flood de ★' }, 'COMMAND:kick "José María" flood de ★'],
    ['a blank reason is none', { action: 'ban', name: 'ana', reason: '   ' }, 'COMMAND:ban ana'],
    ['a reason on several lines is one line', { action: 'ban10', name: 'ana', reason: 'uno\ndos\r\ntres' }, 'COMMAND:ban10 "ana" uno dos tres'],
    ['muzzle', { action: 'muzzle', name: 'ñandú' }, 'COMMAND:muzzle ñandú'],
    ['unmuzzle with a reason', { action: 'unmuzzle', name: 'ñandú', reason: 'ya' }, 'COMMAND:unmuzzle "ñandú" ya'],
    ['ban 60 minutes', { action: 'ban60', name: '@lex!' }, 'COMMAND:ban60 @lex!'],
    ['whois takes no reason', { action: 'whois', name: 'ana', reason: 'x' }, 'COMMAND:whois ana'],
    ['a name with a quote, no reason', { action: 'kick', name: 'el "rey"' }, 'COMMAND:kick el "rey"'],
    ['a name with a quote cannot take a reason', { action: 'kick', name: 'el "rey"', reason: 'x' }, null],
    [
      'redirect as a room link',
      { action: 'redirect', name: 'José María', room: ROOM },
      'COMMAND:redirect "José María" arlnk://CHATROOM:127.0.0.1:5001|Sala Dos',
    ],
    ['redirect of a name with a quote', { action: 'redirect', name: 'a"b', room: ROOM }, null],
  ];
  it.each(cases)('%s', (_, args, expected) => {
    expect(userActionPacket(args)).toBe(expected);
  });

  it('the server finds the named user and the reason, for any name it could hold and any reason', () => {
    const name = fc.string({ minLength: 1, maxLength: 20, unit: 'grapheme' }).filter((n) => !n.includes('"') && n.trim() === n && n !== '');
    fc.assert(
      fc.property(
        name,
        fc.string({ maxLength: 40, unit: 'grapheme' }),
        fc.constantFrom('kick', 'muzzle', 'ban', 'ban10', 'ban60' as const),
        (n, reason, action) => {
          const packet = userActionPacket({ action, name: n, reason });
          expect(packet).not.toBeNull();
          // Another user whose name begins like this one must not be taken instead.
          const read = serverReads(packet!, [`${n}x`, n, 'otro']);
          expect(read).toEqual({ word: action, target: n, args: commandText(reason) });
        },
      ),
    );
  });

  it('a redirect names the user and carries the room link whole', () => {
    const name = fc.string({ minLength: 1, maxLength: 20, unit: 'grapheme' }).filter((n) => !n.includes('"'));
    fc.assert(
      fc.property(name, fc.string({ maxLength: 30, unit: 'grapheme' }), (n, roomName) => {
        const room = { address: '127.0.0.2', port: 6000, name: roomName };
        const read = serverReads(userActionPacket({ action: 'redirect', name: n, room })!, [n]);
        expect(read).toEqual({ word: 'redirect', target: n, args: redirectLink(room) });
      }),
    );
  });
});

describe('commandText', () => {
  it.each([
    ['  hola  ', 'hola'],
    ['a\u000304b', 'a 04b'],
    ['a\u2028b', 'a b'],
    ['', ''],
  ])('%j → %j', (input, expected) => expect(commandText(input)).toBe(expected));

  it('is one line without control characters, at most the bound, and never cuts a surrogate pair', () => {
    fc.assert(
      fc.property(fc.string({ maxLength: 400, unit: 'binary' }), (text) => {
        const line = commandText(text);
        expect(line.length).toBeLessThanOrEqual(MAX_COMMAND_TEXT);

        expect(line).not.toMatch(/[\u0000-\u001f\u007f-\u009f]/);
        expect(line).toBe(line.trim());
        expect(/[\uD800-\uDBFF]$/.test(line) && !/[\uD800-\uDBFF]$/.test(text.trim())).toBe(false);
      }),
    );
  });
});

describe('room packets', () => {
  it.each([
    [listBansPacket(), 'COMMAND:listbans'],
    [unbanPacket('José María'), 'COMMAND:unban José María'],
    [announcePacket('  ¡Bienvenidos a la sala!  '), 'COMMAND:announce ¡Bienvenidos a la sala!'],
    [announcePacket(' \n '), null],
    [loginPacket('s3cr3t pass'), 'COMMAND:login s3cr3t pass'],
  ])('%j', (packet, expected) => expect(packet).toBe(expected));
});

describe('what each level offers by default', () => {
  const table: [number, ModerationAction[]][] = [
    [0, []],
    [1, ['kick', 'muzzle', 'unmuzzle', 'ban10', 'whois', 'announce']],
    [2, ['kick', 'muzzle', 'unmuzzle', 'ban', 'ban10', 'ban60', 'redirect', 'whois', 'listbans', 'unban', 'announce']],
    [3, ['kick', 'muzzle', 'unmuzzle', 'ban', 'ban10', 'ban60', 'redirect', 'whois', 'listbans', 'unban', 'announce']],
  ];
  it.each(table)('level %i', (level, expected) => {
    const all: ModerationAction[] = ['kick', 'muzzle', 'unmuzzle', 'ban', 'ban10', 'ban60', 'redirect', 'whois', 'listbans', 'unban', 'announce'];
    expect(all.filter((a) => levelAllows(a, level))).toEqual(expected);
    expect([...userActionsFor(level, false), ...roomActionsFor(level)].sort()).toEqual([...expected].sort());
  });

  it.each([
    ['oneself: nothing', 3, true, []],
    ['a level that is no number: nothing', Number.NaN, false, []],
    ['a level above the named ones has all', 5, false, ['kick', 'muzzle', 'unmuzzle', 'ban', 'ban10', 'ban60', 'redirect', 'whois']],
  ])('%s', (_, own, self, expected) => {
    expect(userActionsFor(own, self)).toEqual(expected);
  });
});
