import { describe, expect, it } from 'vitest';
import { addMedia, forgetRoomMedia, recordRoomMedia, registerMediaLists, roomMediaChars, withMediaDropped, type MediaEntry } from './mediaBudget';
import type { Message } from '../types';

const pub = (id: string, chars: number): MediaEntry => ({ where: '', id, chars });
const priv = (id: string, chars: number, peer = 'p1'): MediaEntry => ({ where: peer, id, chars });
const all = () => true;

describe('addMedia', () => {
  const cases: {
    name: string;
    account: MediaEntry[];
    entry: MediaEntry;
    kept?: (e: MediaEntry) => boolean;
    budget: number;
    evicted: string[];
    left: string[];
  }[] = [
    {
      name: 'under budget nothing changes',
      account: [pub('a', 3), priv('b', 3)],
      entry: pub('c', 3),
      budget: 10,
      evicted: [],
      left: ['a', 'b', 'c'],
    },
    { name: 'exactly at the budget nothing changes', account: [pub('a', 5)], entry: pub('b', 5), budget: 10, evicted: [], left: ['a', 'b'] },
    {
      name: 'over budget the oldest go first',
      account: [pub('a', 4), pub('b', 4)],
      entry: pub('c', 4),
      budget: 10,
      evicted: ['a'],
      left: ['b', 'c'],
    },
    {
      name: 'as many old ones go as the new one needs',
      account: [pub('a', 2), pub('b', 2), pub('c', 2)],
      entry: pub('d', 8),
      budget: 10,
      evicted: ['a', 'b'],
      left: ['c', 'd'],
    },
    {
      name: 'public and private are counted together',
      account: [priv('a', 4), pub('b', 4), priv('c', 1, 'p2')],
      entry: priv('d', 4),
      budget: 10,
      evicted: ['a'],
      left: ['b', 'c', 'd'],
    },
    {
      name: 'a line the list no longer keeps gives its size back',
      account: [pub('a', 6), pub('b', 3)],
      entry: pub('c', 6),
      kept: (e) => e.id !== 'a',
      budget: 10,
      evicted: [],
      left: ['b', 'c'],
    },
    { name: 'a new one alone past the budget goes too', account: [pub('a', 2)], entry: pub('b', 11), budget: 10, evicted: ['a', 'b'], left: [] },
  ];
  it.each(cases)('$name', ({ account, entry, kept, budget, evicted, left }) => {
    const result = addMedia(account, entry, kept ?? all, budget);
    expect(result.evicted.map((e) => e.id)).toEqual(evicted);
    expect(result.account.map((e) => e.id)).toEqual(left);
  });
});

describe('room accounts', () => {
  const line = (id: string): Message => ({ id, type: 'SCRIBBLEMESSAGE', user: 'ana', text: `data:image/png;base64,${id}` });
  const lists: Record<string, Message[]> = {};
  registerMediaLists({
    list: (room, where) => lists[`${room}/${where}`],
    dropData: (room, where, ids) => {
      lists[`${room}/${where}`] = withMediaDropped(lists[`${room}/${where}`], ids);
    },
  });

  it('turns the oldest of a room past its budget into placeholders, in whichever list they are', () => {
    lists['r1/'] = [line('a'), line('c')];
    lists['r1/p1'] = [line('b')];
    lists['r2/'] = [line('z')];
    recordRoomMedia('r2', pub('z', 9), 10);
    recordRoomMedia('r1', pub('a', 4), 10);
    recordRoomMedia('r1', priv('b', 4), 10);
    recordRoomMedia('r1', pub('c', 4), 10);
    expect(lists['r1/'][0]).toMatchObject({ id: 'a', text: '', mediaDropped: true });
    expect(lists['r1/'][1]).toEqual(line('c'));
    expect(lists['r1/p1'][0]).toEqual(line('b'));
    // Another room's media are its own account.
    expect(lists['r2/'][0]).toEqual(line('z'));
    expect(roomMediaChars('r1')).toBe(8);
  });

  it('forgets a room that was left', () => {
    lists['r3/'] = [line('x'), line('y')];
    recordRoomMedia('r3', pub('x', 7), 10);
    forgetRoomMedia('r3');
    expect(roomMediaChars('r3')).toBe(0);
    // Joined again: what the old account held no longer counts.
    recordRoomMedia('r3', pub('y', 7), 10);
    expect(lists['r3/']).toEqual([line('x'), line('y')]);
  });
});
