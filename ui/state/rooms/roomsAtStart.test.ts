import { beforeEach, describe, expect, it } from 'vitest';
import { readRememberedRooms, rememberRooms, REMEMBERED_ROOMS_LIMIT } from './roomsAtStart';
import { STORAGE_KEYS } from '../storage/storageKeys';

const a = { id: '127.0.0.1:5001', name: 'Sala A', ip: '127.0.0.1', port: 5001 };
const b = { id: '127.0.0.1:5002', name: 'Sala B', ip: '127.0.0.1', port: 5002 };
const store = (value: unknown) => localStorage.setItem(STORAGE_KEYS.openRooms, typeof value === 'string' ? value : JSON.stringify(value));

beforeEach(() => localStorage.clear());

describe('remembered rooms', () => {
  it('come back in order with the one on screen; nothing else of the records is kept', () => {
    rememberRooms({ openChatrooms: [{ ...b, supportsvelmora: true, version: 'II' } as typeof b, a], currentChatroomId: a.id });
    const { id: _b, ...bAddress } = b;
    const { id: _a, ...aAddress } = a;
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS.openRooms)!)).toEqual({ version: 1, rooms: [bAddress, aAddress], current: a.id });
    expect(readRememberedRooms()).toEqual({ rooms: [b, a], current: a.id });
  });

  it('a current room that is not among them is not kept', () => {
    rememberRooms({ openChatrooms: [a], currentChatroomId: 'gone:1' });
    expect(readRememberedRooms()).toEqual({ rooms: [a], current: null });
  });

  it.each<[string, unknown]>([
    ['absent', null],
    ['not JSON', '{rooms'],
    ['another version', { version: 2, rooms: [a], current: null }],
    ['rooms not a list', { version: 1, rooms: { a }, current: null }],
    ['a list', [a]],
  ])('%s: none', (_name, value) => {
    if (value !== null) store(value);
    expect(readRememberedRooms()).toBeNull();
  });

  it('damaged entries are skipped, duplicates kept once, and at most the limit is read', () => {
    store({
      version: 1,
      rooms: [
        a,
        { ...b, port: 0 },
        { ...b, port: 70000 },
        { ...b, port: '5002' },
        { ...b, ip: '   ' },
        'text',
        { ...a, name: 'otra vez' },
        { ...b, name: 42 },
      ],
      current: b.id,
    });
    expect(readRememberedRooms()).toEqual({ rooms: [a, { ...b, name: b.id }], current: b.id });

    const many = Array.from({ length: REMEMBERED_ROOMS_LIMIT + 5 }, (_, k) => ({ ...a, id: `10.0.0.1:${k + 1}`, port: k + 1 }));
    store({ version: 1, rooms: many, current: null });
    expect(readRememberedRooms()!.rooms).toHaveLength(REMEMBERED_ROOMS_LIMIT);
  });

  it('identities are made again from the address, so a room stored in another form joins as address:port', () => {
    store({
      version: 1,
      rooms: [
        { name: 'Vieja', ip: ' Host.Example ', port: 5001 },
        { name: 'Seis', ip: '::1', port: 5002 },
      ],
      current: 'host.example:5001',
    });
    expect(readRememberedRooms()).toEqual({
      rooms: [
        { id: 'host.example:5001', name: 'Vieja', ip: 'Host.Example', port: 5001 },
        { id: '[::1]:5002', name: 'Seis', ip: '::1', port: 5002 },
      ],
      current: 'host.example:5001',
    });
  });

  it('a storage that refuses writes is only logged', () => {
    const refusing = {
      setItem: () => {
        throw new Error('quota');
      },
    } as unknown as Storage;
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => errors.push(args);
    try {
      expect(() => rememberRooms({ openChatrooms: [a], currentChatroomId: null }, refusing)).not.toThrow();
    } finally {
      console.error = original;
    }
    expect(errors).toHaveLength(1);
  });
});
