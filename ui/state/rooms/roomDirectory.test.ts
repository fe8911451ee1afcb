import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createChatroomsStore, MAX_DIRECTORY_ROOMS, type DirectoryRecord } from './roomDirectory';
import { encode } from '../profile/identity';
import { STORAGE_KEYS } from '../storage/storageKeys';

const KEY = STORAGE_KEYS.chatrooms;

function room(id: string, extra: Partial<DirectoryRecord> = {}): DirectoryRecord {
  const [ip, port] = id.split(':');
  return {
    id,
    name: `Sala ${id}`,
    ip,
    port: Number(port),
    topic: 't',
    users: 3,
    lastUpdate: '2024-01-01T00:00:00.000Z',
    server: 'sb0t 5.43.5',
    ...extra,
  };
}

const manual = (id: string) => room(id, { topic: undefined, users: 0, server: 'Velmora', manual: true });

function stored(): unknown {
  return JSON.parse(localStorage.getItem(KEY) ?? 'null');
}

const ids = (store: ReturnType<typeof createChatroomsStore>) => store.getState().chatrooms.map((r) => r.id);

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('rooms directory store: actions', () => {
  it('addChatroom appends, and replaces a record with the same id whole and in place', () => {
    const s = createChatroomsStore();
    s.getState().addChatroom(manual('1.1.1.1:1'));
    s.getState().addChatroom(room('2.2.2.2:2'));
    s.getState().addChatroom(room('3.3.3.3:3'));
    const replacement = room('1.1.1.1:1', { name: 'Nueva', users: 9 });
    s.getState().addChatroom(replacement);
    expect(ids(s)).toEqual(['1.1.1.1:1', '2.2.2.2:2', '3.3.3.3:3']);
    expect(s.getState().chatrooms[0]).toEqual(replacement);
    expect('manual' in s.getState().chatrooms[0]).toBe(false);
  });

  it('clearDiscoveredChatrooms keeps only the hand-added records, in order', () => {
    const s = createChatroomsStore();
    for (const r of [room('a:1'), manual('b:2'), room('c:3'), manual('d:4'), room('e:5', { manual: false })]) s.getState().addChatroom(r);
    s.getState().clearDiscoveredChatrooms();
    expect(ids(s)).toEqual(['b:2', 'd:4']);
  });

  it('updateChatrooms: an empty list empties the rooms but keeps the pins', () => {
    const s = createChatroomsStore();
    s.getState().addChatroom(room('a:1'));
    s.getState().togglePinnedChatroom('a:1');
    s.getState().updateChatrooms([]);
    expect(s.getState().chatrooms).toEqual([]);
    expect(s.getState().pinnedChatrooms).toEqual(['a:1']);
  });

  it('updateChatrooms merges field by field, appends new records and keeps the others', () => {
    const s = createChatroomsStore();
    s.getState().addChatroom(room('a:1'));
    s.getState().addChatroom(manual('b:2'));
    s.getState().updateChatrooms([{ id: 'b:2', users: 7, topic: 'nuevo' }, room('c:3')]);
    expect(ids(s)).toEqual(['a:1', 'b:2', 'c:3']);
    expect(s.getState().chatrooms[1]).toEqual({ ...manual('b:2'), users: 7, topic: 'nuevo' });
    expect(s.getState().chatrooms[0]).toEqual(room('a:1'));
  });

  it('deleteChatroom removes the record, leaves its pin, and ignores unknown ids', () => {
    const s = createChatroomsStore();
    s.getState().addChatroom(room('a:1'));
    s.getState().addChatroom(room('b:2'));
    s.getState().togglePinnedChatroom('a:1');
    const before = s.getState().chatrooms;
    s.getState().deleteChatroom('zz:9');
    expect(s.getState().chatrooms).toBe(before);
    s.getState().deleteChatroom('a:1');
    expect(ids(s)).toEqual(['b:2']);
    expect(s.getState().pinnedChatrooms).toEqual(['a:1']);
  });

  it('togglePinnedChatroom appends in pinning order and twice restores the list', () => {
    const s = createChatroomsStore();
    s.getState().togglePinnedChatroom('b');
    s.getState().togglePinnedChatroom('a');
    expect(s.getState().pinnedChatrooms).toEqual(['b', 'a']);
    s.getState().togglePinnedChatroom('c');
    s.getState().togglePinnedChatroom('c');
    expect(s.getState().pinnedChatrooms).toEqual(['b', 'a']);
    s.getState().togglePinnedChatroom('b');
    expect(s.getState().pinnedChatrooms).toEqual(['a']);
  });

  it('toggleForm and setSearchTerm set the transient fields', () => {
    const s = createChatroomsStore();
    s.getState().toggleForm(true);
    s.getState().setSearchTerm('música');
    expect(s.getState()).toMatchObject({ formIsOpen: true, searchTerm: 'música' });
    s.getState().toggleForm(false);
    expect(s.getState().formIsOpen).toBe(false);
  });
});

describe('rooms directory store: stored form', () => {
  it('is written after every change with exactly chatrooms and pinnedChatrooms, version 1', () => {
    const s = createChatroomsStore();
    s.getState().addChatroom(room('a:1'));
    s.getState().togglePinnedChatroom('a:1');
    s.getState().setSearchTerm('x');
    s.getState().toggleForm(true);
    expect(stored()).toEqual({ state: { chatrooms: [room('a:1')], pinnedChatrooms: ['a:1'] }, version: 1 });
  });

  it('after a restart the rooms and pins are back; the search term and form are not', () => {
    const first = createChatroomsStore();
    first.getState().addChatroom(manual('b:2'));
    first.getState().addChatroom(room('a:1'));
    first.getState().togglePinnedChatroom('a:1');
    first.getState().setSearchTerm('hola');
    first.getState().toggleForm(true);
    const again = createChatroomsStore().getState();
    expect(again.chatrooms).toEqual([manual('b:2'), room('a:1')]);
    expect(again.pinnedChatrooms).toEqual(['a:1']);
    expect(again.searchTerm).toBe('');
    expect(again.formIsOpen).toBe(false);
  });

  it.each([
    ['another version', JSON.stringify({ state: { chatrooms: [room('a:1')], pinnedChatrooms: ['a:1'] }, version: 2 })],
    ['not JSON', '{"state": {"chatrooms": ['],
    ['JSON that is not an object', '[1,2]'],
  ])('a stored form with %s leaves the directory empty', (_name, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(KEY, text);
    const s = createChatroomsStore().getState();
    expect(s.chatrooms).toEqual([]);
    expect(s.pinnedChatrooms).toEqual([]);
  });

  it('damaged members are dropped rather than trusted', () => {
    localStorage.setItem(
      KEY,
      JSON.stringify({ state: { chatrooms: [room('a:1'), null, 7, { id: 5 }, { name: 'x' }], pinnedChatrooms: ['a:1', 3, null] }, version: 1 }),
    );
    const s = createChatroomsStore().getState();
    expect(s.chatrooms).toEqual([room('a:1')]);
    expect(s.pinnedChatrooms).toEqual(['a:1']);
    localStorage.setItem(KEY, JSON.stringify({ state: { chatrooms: 'nope', pinnedChatrooms: {} }, version: 1 }));
    expect(createChatroomsStore().getState()).toMatchObject({ chatrooms: [], pinnedChatrooms: [] });
  });

  it('a storage that refuses writes does not break the actions', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const full = {
      getItem: () => null,
      setItem: () => {
        throw new DOMException('full', 'QuotaExceededError');
      },
      removeItem: () => {},
    } as unknown as Storage;
    const s = createChatroomsStore(() => full);
    expect(() => s.getState().addChatroom(room('a:1'))).not.toThrow();
    expect(ids(s)).toEqual(['a:1']);
    expect(error).toHaveBeenCalled();
  });
});

describe('rooms directory store: one identity per room', () => {
  // What earlier releases stored: a room saved from a link and one typed by
  // hand with a capitalised name next to the same rooms found by discovery.
  const saved = (ip: string, port: number, name: string): DirectoryRecord => ({
    id: encode(`${ip}:${port}`),
    name,
    ip,
    port,
    users: 0,
    lastUpdate: '2024-01-02T00:00:00.000Z',
    server: `${ip}:${port}`,
  });
  const oldSaved = saved('10.0.0.5', 5000, 'Guardada');
  const oldRedirected: DirectoryRecord = { ...room('9.9.9.9:80'), id: `${encode('9.9.9.9')}:80` };
  const typed = manual('Sala.Example.org:7000');
  const found = room('10.0.0.5:5000', { name: 'Encontrada' });

  function storeOld(chatrooms: DirectoryRecord[], pinnedChatrooms: string[]): string {
    const text = JSON.stringify({ state: { chatrooms, pinnedChatrooms }, version: 1 });
    localStorage.setItem(KEY, text);
    return text;
  }

  it('old identifiers are migrated when read: duplicates merged in the first place, pins kept, old text backed up', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const text = storeOld([oldSaved, typed, found, oldRedirected], [oldSaved.id, oldRedirected.id, 'x:1']);
    const s = createChatroomsStore().getState();
    expect(s.chatrooms).toEqual([
      // The discovered record says more than the saved one; it takes the saved one's place.
      { ...found, id: '10.0.0.5:5000' },
      { ...typed, id: 'sala.example.org:7000' },
      { ...oldRedirected, id: '9.9.9.9:80' },
    ]);
    expect(s.pinnedChatrooms).toEqual(['10.0.0.5:5000', '9.9.9.9:80', 'x:1']);
    expect(localStorage.getItem(STORAGE_KEYS.chatroomsBackup)).toBe(text);
    // Written back at once in the new form, which reads back unchanged.
    expect(stored()).toEqual({ state: { chatrooms: s.chatrooms, pinnedChatrooms: s.pinnedChatrooms }, version: 1 });
    localStorage.removeItem(STORAGE_KEYS.chatroomsBackup);
    expect(createChatroomsStore().getState().chatrooms).toEqual(s.chatrooms);
    expect(localStorage.getItem(STORAGE_KEYS.chatroomsBackup)).toBeNull();
  });

  it('a room typed by hand keeps its mark when a duplicate of it is merged', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    storeOld([room('1.2.3.4:5'), { ...manual('1.2.3.4:5'), id: `${encode('1.2.3.4:5')}:5` }], []);
    expect(createChatroomsStore().getState().chatrooms).toEqual([{ ...manual('1.2.3.4:5'), topic: 't' }]);
  });

  it('a form already in one identity per room is neither rewritten nor backed up', () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    storeOld(
      [found, typed].map((r) => ({ ...r, id: r.id.toLowerCase() })),
      ['10.0.0.5:5000'],
    );
    setItem.mockClear();
    createChatroomsStore();
    expect(setItem).not.toHaveBeenCalled();
    expect(localStorage.getItem(STORAGE_KEYS.chatroomsBackup)).toBeNull();
  });
});

describe('rooms directory store: discovered rooms', () => {
  const found = (i: number) => room(`10.${i >> 16}.${(i >> 8) & 255}.${i & 255}:5000`);

  it(`holds at most ${MAX_DIRECTORY_ROOMS} rooms: the oldest go first, never pinned or hand-added ones`, () => {
    const s = createChatroomsStore();
    s.getState().addChatroom(found(0));
    s.getState().addChatroom(manual('9.9.9.9:9'));
    s.getState().togglePinnedChatroom(found(0).id);
    s.getState().addDiscoveredChatrooms(Array.from({ length: 2000 }, (_, i) => found(i + 1)));
    s.getState().addDiscoveredChatrooms(Array.from({ length: 2000 }, (_, i) => found(i + 2001)));
    const list = s.getState().chatrooms;
    expect(list).toHaveLength(MAX_DIRECTORY_ROOMS);
    expect(list.slice(0, 3).map((r) => r.id)).toEqual([found(0).id, '9.9.9.9:9', found(1003).id]);
    expect(list.at(-1)!.id).toBe(found(4000).id);
  });

  it("a run's batch merges by identifier in place; replacing keeps hand-added rooms and the ones found", () => {
    const s = createChatroomsStore();
    s.getState().addChatroom(manual('1.1.1.1:1'));
    s.getState().addChatroom(room('2.2.2.2:2'));
    s.getState().addChatroom(room('3.3.3.3:3'));
    s.getState().addDiscoveredChatrooms([room('3.3.3.3:3', { users: 9 }), room('1.1.1.1:1', { name: 'Anunciada' }), room('4.4.4.4:4')]);
    expect(s.getState().chatrooms.map((r) => [r.id, r.name, r.users, r.manual])).toEqual([
      ['1.1.1.1:1', 'Anunciada', 3, true],
      ['2.2.2.2:2', 'Sala 2.2.2.2:2', 3, undefined],
      ['3.3.3.3:3', 'Sala 3.3.3.3:3', 9, undefined],
      ['4.4.4.4:4', 'Sala 4.4.4.4:4', 3, undefined],
    ]);
    s.getState().replaceDiscoveredChatrooms(new Set(['3.3.3.3:3', '4.4.4.4:4']));
    expect(ids(s)).toEqual(['1.1.1.1:1', '3.3.3.3:3', '4.4.4.4:4']);
  });
});
