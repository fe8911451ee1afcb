import { describe, expect, it } from 'vitest';
import type { DirectoryRecord } from '../state/rooms/roomDirectory';
import { isJoinablePort, isVelmoraServer, serverBadge, visibleChatrooms } from './listing';

const room = (id: string, name: string): DirectoryRecord => ({ id, name, ip: '1.1.1.1', port: 1, users: 0, lastUpdate: '', server: '' });
const rooms = [
  room('a', 'Sala Latina'),
  room('b', 'Chat Libre'),
  room('c', 'MISALA'),
  room('d', 'Sála con tilde'),
  room('e', '\u000304Sala\u0003 roja'),
];
const ids = (list: DirectoryRecord[]) => list.map((r) => r.id);

describe('which cards are listed', () => {
  it.each([
    ['', [], ['a', 'b', 'c', 'd', 'e']],
    ['sala', [], ['a', 'c', 'e']],
    ['SALA', [], ['a', 'c', 'e']],
    ['sála', [], ['d']],
    ['libre', [], ['b']],
    ['nada', [], []],
    ['04sala', [], ['e']],
    ['', ['d', 'b'], ['b', 'd', 'a', 'c', 'e']],
    ['sala', ['c', 'x'], ['c', 'a', 'e']],
  ])('search %j with pins %j', (term, pins, expected) => {
    expect(ids(visibleChatrooms(rooms, pins, term))).toEqual(expected);
  });

  it('puts an unpinned room back at its directory place, and a deleted pinned room found again is pinned', () => {
    expect(ids(visibleChatrooms(rooms, [], ''))).toEqual(['a', 'b', 'c', 'd', 'e']);
    const withoutC = rooms.filter((r) => r.id !== 'c');
    expect(ids(visibleChatrooms(withoutC, ['c'], ''))).toEqual(['a', 'b', 'd', 'e']);
    expect(ids(visibleChatrooms([...withoutC, room('c', 'MISALA')], ['c'], ''))).toEqual(['c', 'a', 'b', 'd', 'e']);
  });
});

describe('the server badge', () => {
  it.each([
    ['sb0t 5.43.5', 'sb0t 5.43.5'],
    ['Velmora', 'Velmora'],
    ['123456789012345678', '123456789012345'],
    ['😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀', '😀'.repeat(15)],
    ['\u0006bold\u000304 red server text', 'bold red se'],
    ['', ''],
  ])('%j shows %j', (server, badge) => {
    expect(serverBadge(server)).toBe(badge);
  });

  it.each([
    ['sb0t 5.43.5', true],
    ['Ares sb0t 5.43.5 beta', true],
    ['lib0t 6.2.4', true],
    ['Corvale 2', true],
    ['sb0t 5.43', false],
    ['Velmora', false],
  ])('%j is marked: %s', (server, marked) => {
    expect(isVelmoraServer(server)).toBe(marked);
  });
});

describe('joinable ports', () => {
  it.each([
    [1, true],
    [65535, true],
    [0, false],
    [70000, false],
    [-1, false],
    [1.5, false],
    ['80', false],
    [Number.NaN, false],
  ])('%j: %s', (port, ok) => {
    expect(isJoinablePort(port)).toBe(ok);
  });
});
