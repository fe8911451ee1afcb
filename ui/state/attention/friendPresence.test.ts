import { describe, expect, it } from 'vitest';
import { friendsFirst, friendsPresence } from './friendPresence';

const LOBBY = { id: '127.0.0.1:5000', name: 'Lobby' };
const MUSIC = { id: '127.0.0.1:6000', name: 'Música' };
const users = (...names: string[]) => names.map((username) => ({ username }));

describe('friendsPresence', () => {
  type Step = [string, Record<string, string[]>, Record<string, string[]>];
  // user lists of both rooms as users join and part → where each friend is
  const STEPS: Step[] = [
    ['nobody there', {}, { ana: [], bob: [] }],
    ['ana joins the lobby', { [LOBBY.id]: ['ana', 'eva'] }, { ana: ['Lobby'], bob: [] }],
    ['ana joins the music room too', { [LOBBY.id]: ['ana', 'eva'], [MUSIC.id]: ['eva', 'ana'] }, { ana: ['Lobby', 'Música'], bob: [] }],
    ['bob joins, ana parts the lobby', { [LOBBY.id]: ['eva', 'bob'], [MUSIC.id]: ['eva', 'ana'] }, { ana: ['Música'], bob: ['Lobby'] }],
    ['ana parts everywhere', { [LOBBY.id]: ['eva', 'bob'], [MUSIC.id]: ['eva'] }, { ana: [], bob: ['Lobby'] }],
    ['a name differing in case is someone else', { [LOBBY.id]: ['ANA', 'Bob'] }, { ana: [], bob: [] }],
    ['a list of a room not joined does not count', { '127.0.0.1:7000': ['ana'] }, { ana: [], bob: [] }],
  ];

  it.each(STEPS)('%s', (_step, lists, expected) => {
    const byRoom = Object.fromEntries(Object.entries(lists).map(([id, names]) => [id, users(...names)]));
    const presence = friendsPresence(['ana', 'bob'], [LOBBY, MUSIC], byRoom);
    expect(Object.fromEntries(presence.map((p) => [p.name, p.rooms.map((r) => r.name)]))).toEqual(expected);
  });

  it('keeps the friends list order and names each room once', () => {
    const presence = friendsPresence(['bob', 'ana'], [LOBBY], { [LOBBY.id]: users('ana', 'ana', 'bob') });
    expect(presence).toEqual([
      { name: 'bob', rooms: [LOBBY] },
      { name: 'ana', rooms: [LOBBY] },
    ]);
  });
});

describe('friendsFirst', () => {
  it.each([
    [
      ['eva', 'ana', 'zoe', 'bob'],
      ['ana', 'bob'],
      ['ana', 'bob', 'eva', 'zoe'],
    ],
    [['eva', 'zoe'], ['ana'], ['eva', 'zoe']],
    [
      ['bob', 'ana'],
      ['ana', 'bob'],
      ['bob', 'ana'],
    ],
    [[], ['ana'], []],
  ])('%j with friends %j → %j', (list, friends, expected) => {
    expect(friendsFirst(users(...list), (name) => friends.includes(name)).map((u) => u.username)).toEqual(expected);
  });
});
