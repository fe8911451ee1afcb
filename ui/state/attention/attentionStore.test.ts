import fc from 'fast-check';
import { beforeEach, describe, expect, it } from 'vitest';
import {
  createAttentionStore,
  doNotDisturbOn,
  MAX_ENTRY_CHARS,
  MAX_FRIENDS,
  MAX_HIGHLIGHT_WORDS,
  MAX_IGNORED,
  MAX_ROOM_LEVELS,
  roomLevelOf,
  type AttentionStore,
} from './attentionStore';
import { flushStoredForms } from '../storage/persistStorage';
import { STORAGE_KEYS } from '../storage/storageKeys';

const ROOM = '127.0.0.1:5000';

/** One start of the interface: a fresh store read back from local storage. */
const start = (): AttentionStore => createAttentionStore();
/** Everything written so far reaches local storage, then the program starts again. */
const restart = (): AttentionStore => {
  flushStoredForms();
  return start();
};

beforeEach(() => {
  flushStoredForms();
  localStorage.clear();
});

describe('room alert levels', () => {
  it('are "Todo" unless chosen, and outlive a restart by room identity', () => {
    const store = start();
    expect(roomLevelOf(store.getState(), ROOM)).toBe('all');
    store.getState().setRoomLevel({ id: ROOM, level: 'none' });
    store.getState().setRoomLevel({ id: '127.0.0.1:6000', level: 'mentions' });
    const again = restart().getState();
    expect(roomLevelOf(again, ROOM)).toBe('none');
    expect(roomLevelOf(again, '127.0.0.1:6000')).toBe('mentions');
    expect(roomLevelOf(again, '127.0.0.1:7000')).toBe('all');
  });

  it('going back to "Todo" forgets the room', () => {
    const store = start();
    store.getState().setRoomLevel({ id: ROOM, level: 'mentions' });
    store.getState().setRoomLevel({ id: ROOM, level: 'all' });
    expect(store.getState().roomLevels).toEqual({});
  });

  it('keeps the newest choices past the bound', () => {
    const store = start();
    for (let i = 0; i <= MAX_ROOM_LEVELS; i++) store.getState().setRoomLevel({ id: `10.0.0.1:${i + 1}`, level: 'none' });
    const ids = Object.keys(store.getState().roomLevels);
    expect(ids).toHaveLength(MAX_ROOM_LEVELS);
    expect(ids).not.toContain('10.0.0.1:1');
    expect(roomLevelOf(store.getState(), `10.0.0.1:${MAX_ROOM_LEVELS + 1}`)).toBe('none');
  });

  it('refuses what is not a level or not a room identity', () => {
    const store = start();
    store.getState().setRoomLevel({ id: ROOM, level: 'loud' as never });
    store.getState().setRoomLevel({ id: '', level: 'none' });
    store.getState().setRoomLevel({ id: 'x'.repeat(301), level: 'none' });
    expect(store.getState().roomLevels).toEqual({});
  });
});

describe('friends, lasting ignores and highlight words', () => {
  type ListCase = [string, (s: AttentionStore) => (text: string) => string, (s: AttentionStore) => string[], number];
  const LISTS: ListCase[] = [
    ['friends', (s) => s.getState().addFriend, (s) => s.getState().friends, MAX_FRIENDS],
    ['lasting ignores', (s) => s.getState().ignoreAlways, (s) => s.getState().ignored, MAX_IGNORED],
    ['highlight words', (s) => s.getState().addHighlightWord, (s) => s.getState().highlightWords, MAX_HIGHLIGHT_WORDS],
  ];

  it.each(LISTS)('%s: added once, refused when blank, too long or full, kept across a restart', (_name, add, list, limit) => {
    const store = start();
    expect(add(store)('ana')).toBe('added');
    expect(add(store)('ana')).toBe('present');
    expect(add(store)('   ')).toBe('blank');
    expect(add(store)('ñ'.repeat(MAX_ENTRY_CHARS + 1))).toBe('tooLong');
    expect(add(store)('ñ'.repeat(MAX_ENTRY_CHARS))).toBe('added');
    for (let i = list(store).length; i < limit; i++) expect(add(store)(`n${i}`)).toBe('added');
    expect(add(store)('uno más')).toBe('full');
    expect(list(store)).toHaveLength(limit);
    expect(list(restart())).toEqual(list(store));
  });

  it('nicknames are told apart by case, highlight words are not', () => {
    const store = start();
    expect(store.getState().addFriend('Ana')).toBe('added');
    expect(store.getState().addFriend('ana')).toBe('added');
    expect(store.getState().addHighlightWord('Fútbol')).toBe('added');
    expect(store.getState().addHighlightWord(' FÚTBOL ')).toBe('present');
    store.getState().removeHighlightWord('fútbol');
    expect(store.getState().highlightWords).toEqual([]);
  });

  it('removing takes one entry and leaves the rest in order', () => {
    const store = start();
    for (const name of ['ana', 'bob', 'eva']) {
      store.getState().addFriend(name);
      store.getState().ignoreAlways(name);
    }
    store.getState().removeFriend('bob');
    store.getState().unignore('ana');
    const again = restart().getState();
    expect(again.friends).toEqual(['ana', 'eva']);
    expect(again.ignored).toEqual(['bob', 'eva']);
  });

  it('never holds an entry out of bounds, whatever is added', () => {
    fc.assert(
      fc.property(fc.array(fc.string({ unit: 'grapheme', maxLength: 80 }), { maxLength: 30 }), (entries) => {
        const store = start();
        for (const entry of entries) {
          store.getState().addFriend(entry);
          store.getState().addHighlightWord(entry);
        }
        const { friends, highlightWords } = store.getState();
        for (const entry of [...friends, ...highlightWords]) {
          expect([...entry].length).toBeLessThanOrEqual(MAX_ENTRY_CHARS);
          expect(entry.trim()).not.toBe('');
        }
        expect(new Set(friends).size).toBe(friends.length);
      }),
      { numRuns: 50 },
    );
  });
});

describe('do not disturb', () => {
  it.each([
    [false, false, false],
    [true, false, true],
    [false, true, true],
    [true, true, true],
  ])('own switch %s, desktop %s → %s', (own, desktop, expected) => {
    expect(doNotDisturbOn({ doNotDisturb: own, desktopDoNotDisturb: desktop })).toBe(expected);
  });

  it('keeps the own switch across a restart, never the desktop one', () => {
    const store = start();
    store.getState().setDoNotDisturb(true);
    store.getState().setDesktopDoNotDisturb(true);
    const again = restart().getState();
    expect(again.doNotDisturb).toBe(true);
    expect(again.desktopDoNotDisturb).toBe(false);
  });
});

describe('a stored form read back', () => {
  const write = (state: unknown, version = 1) => localStorage.setItem(STORAGE_KEYS.attention, JSON.stringify({ state, version }));

  it('drops damaged and out-of-bounds members', () => {
    write({
      roomLevels: { [ROOM]: 'none', '127.0.0.1:6000': 'loud', '127.0.0.1:7000': 'all', ['x'.repeat(400)]: 'none' },
      highlightWords: ['hola', 3, 'HOLA', '', 'ñ'.repeat(65), ...Array.from({ length: 80 }, (_, i) => `w${i}`)],
      doNotDisturb: 'yes',
      friends: 'ana',
      ignored: [null, 'bob', 'bob'],
    });
    const s = start().getState();
    expect(s.roomLevels).toEqual({ [ROOM]: 'none' });
    expect(s.highlightWords).toHaveLength(MAX_HIGHLIGHT_WORDS);
    expect(s.highlightWords.slice(0, 2)).toEqual(['hola', 'w0']);
    expect(s.doNotDisturb).toBe(false);
    expect(s.friends).toEqual([]);
    expect(s.ignored).toEqual(['bob']);
  });

  it('of another version is kept aside and not used', () => {
    write({ friends: ['ana'] }, 2);
    expect(start().getState().friends).toEqual([]);
    expect(localStorage.getItem(STORAGE_KEYS.attentionBackup)).toContain('ana');
  });
});
