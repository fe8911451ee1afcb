import { describe, expect, it } from 'vitest';
import { isRoomPath, normalizePath, pageFor, roomInitials } from './paths';

describe('paths', () => {
  it.each([
    ['/', '/', 'home', false],
    ['', '/', 'home', false],
    ['///', '/', 'home', false],
    ['/index.html', '/', 'home', false],
    ['/chatrooms', '/chatrooms', 'chatrooms', false],
    ['/chatrooms//', '/chatrooms', 'chatrooms', false],
    ['/chats/', '/chats', 'chats', false],
    ['/chats/index.html', '/chats', 'chats', false],
    ['/chats/chatroom', '/chats/chatroom', 'chatroom', true],
    ['/chats/chatroom/', '/chats/chatroom', 'chatroom', true],
    ['/chats/chatroom/extra', '/chats/chatroom/extra', 'notFound', true],
    ['/settings?tab=1', '/settings', 'settings', false],
    ['/settings/profile', '/settings/profile', 'notFound', false],
    ['/Chatrooms', '/Chatrooms', 'notFound', false],
    ['/404.html', '/404.html', 'notFound', false],
  ])('%j → %j (%s, room view %s)', (raw, normalized, page, room) => {
    const p = normalizePath(raw);
    expect([p, pageFor(p), isRoomPath(p)]).toEqual([normalized, page, room]);
  });
});

describe('room initials', () => {
  it.each([
    ['Salsa Latina Madrid', 'SLM'],
    ['lobby', 'LOB'],
    ['ab', 'AB'],
    ['la sala de mi', 'S'],
    ['a la de mi', ''],
    ['\u0003\u0005 \u0006', ''],
    ['Chat  Latino', 'CL'], // a double blank gives an empty piece, which is skipped
    ['\u000304Rojo Sala', '\u0003S'], // formatting codes are part of the name as stored
    ['😀😀😀😀 sala', '😀S'], // code points: the emoji is not cut in half
    ['über straße', 'ÜS'],
  ])('%j → %j', (name, initials) => {
    expect(roomInitials(name)).toBe(initials);
  });
});
