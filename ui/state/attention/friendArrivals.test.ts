import { beforeEach, describe, expect, it } from 'vitest';
import { createFriendArrivals, FRIEND_REPEAT_MS, RECONNECT_QUIET_MS, type FriendArrivals } from './friendArrivals';

const LOBBY = '127.0.0.1:5000';
const MUSIC = '127.0.0.1:6000';

let now: number;
let announced: { id: string; name: string }[];
let arrivals: FriendArrivals;

beforeEach(() => {
  now = 1_000_000;
  announced = [];
  arrivals = createFriendArrivals({ now: () => now, isFriend: (name) => name === 'ana' || name === 'bob', announce: (j) => announced.push(j) });
});

/** A first login whose user list has ended. */
const listed = (id: string) => {
  arrivals.login(id);
  arrivals.listEnd(id);
};

describe('a friend joining', () => {
  type Step = ['login' | 'list' | 'join' | 'wait' | 'leave', string, string?];
  type Case = [string, Step[], string[]];
  const CASES: Case[] = [
    [
      'the user list itself gives nothing',
      [
        ['login', LOBBY],
        ['join', LOBBY, 'ana'],
        ['list', LOBBY],
      ],
      [],
    ],
    [
      'a join after the list gives one notice',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['join', LOBBY, 'ana'],
      ],
      [`${LOBBY} ana`],
    ],
    [
      'someone who is not a friend gives nothing',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['join', LOBBY, 'eva'],
      ],
      [],
    ],
    ['a room never logged in gives nothing', [['join', LOBBY, 'ana']], []],
    [
      'a friend joining and parting again within 5 minutes gives one notice',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['join', LOBBY, 'ana'],
        ['wait', String(FRIEND_REPEAT_MS - 1)],
        ['join', LOBBY, 'ana'],
      ],
      [`${LOBBY} ana`],
    ],
    [
      'after 5 minutes the same friend gives another',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['join', LOBBY, 'ana'],
        ['wait', String(FRIEND_REPEAT_MS)],
        ['join', LOBBY, 'ana'],
      ],
      [`${LOBBY} ana`, `${LOBBY} ana`],
    ],
    [
      'each room and each friend on their own',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['login', MUSIC],
        ['list', MUSIC],
        ['join', LOBBY, 'ana'],
        ['join', MUSIC, 'ana'],
        ['join', LOBBY, 'bob'],
      ],
      [`${LOBBY} ana`, `${MUSIC} ana`, `${LOBBY} bob`],
    ],
    [
      'the first 2 minutes after a reconnect give nothing',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['login', LOBBY],
        ['list', LOBBY],
        ['wait', String(RECONNECT_QUIET_MS - 1)],
        ['join', LOBBY, 'ana'],
        ['wait', '1'],
        ['join', LOBBY, 'bob'],
      ],
      [`${LOBBY} bob`],
    ],
    [
      'joining again after leaving is a first login, not a reconnect',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['leave', LOBBY],
        ['login', LOBBY],
        ['list', LOBBY],
        ['join', LOBBY, 'ana'],
      ],
      [`${LOBBY} ana`],
    ],
    [
      'a new login waits for its own list',
      [
        ['login', LOBBY],
        ['list', LOBBY],
        ['wait', String(RECONNECT_QUIET_MS)],
        ['login', LOBBY],
        ['wait', String(RECONNECT_QUIET_MS)],
        ['join', LOBBY, 'ana'],
      ],
      [],
    ],
  ];

  it.each(CASES)('%s', (_name, steps, expected) => {
    for (const [what, id, name] of steps) {
      if (what === 'login') arrivals.login(id);
      else if (what === 'list') arrivals.listEnd(id);
      else if (what === 'join') arrivals.join(id, name as string);
      else if (what === 'leave') arrivals.forget(id);
      else now += Number(id);
    }
    expect(announced.map((j) => `${j.id} ${j.name}`)).toEqual(expected);
  });

  it('answers whether the join was announced', () => {
    listed(LOBBY);
    expect(arrivals.join(LOBBY, 'ana')).toBe(true);
    expect(arrivals.join(LOBBY, 'ana')).toBe(false);
  });
});
