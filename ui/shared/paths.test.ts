import { describe, expect, it } from 'vitest';
import { isRoomPath, normalizePath, pageFor } from './paths';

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
