import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { failingStorage } from '../../tests/failingStorage';
import { createChatroomsStore } from '../rooms/roomDirectory';
import { resetStorageFailures } from './persistStorage';
import { createPreferencesStore } from '../profile/preferences';
import { runStartup } from '../startup';
import { STORAGE_KEYS } from './storageKeys';

/** One start of each persisted store over local storage, as the interface does it. */
const starts = {
  preferences: () => {
    const store = createPreferencesStore();
    runStartup(store)(); // the first-run step writes the new identity at once
    return store;
  },
  chatrooms: () => {
    const store = createChatroomsStore();
    store.getState().addChatroom({ id: 'a:1', name: 'A', ip: 'a', port: 1, users: 0, lastUpdate: '', server: '' });
    return store;
  },
} as const;

const backups = { preferences: STORAGE_KEYS.preferencesBackup, chatrooms: STORAGE_KEYS.chatroomsBackup } as const;

beforeEach(() => {
  localStorage.clear();
  resetStorageFailures();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('an unusable stored form is kept in its backup key before defaults replace it', () => {
  const unusable: [string, string][] = [
    ['not JSON', '{"state": {"guid": "OLD", "chatrooms": ['],
    ['JSON that is not an object', '[1,2]'],
    ['an object without a state', '{"version":1}'],
    ['a state that is not an object', '{"state":"x","version":1}'],
    ['another version', JSON.stringify({ state: { guid: 'OLD', username: 'ana', chatrooms: [] }, version: 2 })],
    ['a version written as text', JSON.stringify({ state: { guid: 'OLD' }, version: '1' })],
  ];
  const cases = (['preferences', 'chatrooms'] as const).flatMap((store) => unusable.map(([what, text]) => [store, what, text] as const));

  it.each(cases)('%s: %s', (store, _what, text) => {
    localStorage.setItem(STORAGE_KEYS[store], text);
    starts[store]();
    expect(localStorage.getItem(backups[store])).toBe(text);
    // The defaults (and the change after them) did replace the unusable form.
    expect(JSON.parse(localStorage.getItem(STORAGE_KEYS[store])!)).toMatchObject({ version: 1 });
  });

  it.each(['preferences', 'chatrooms'] as const)('%s: a readable form of this version makes no backup', (store) => {
    starts[store]();
    starts[store]();
    expect(localStorage.getItem(backups[store])).toBeNull();
  });

  it.each(['preferences', 'chatrooms'] as const)('%s: when the backup cannot be written, the form is left untouched', (store) => {
    const text = JSON.stringify({ state: {}, version: 9 });
    const storage = failingStorage((key) => key === backups[store], { [STORAGE_KEYS[store]]: text });
    const create = store === 'preferences' ? createPreferencesStore : createChatroomsStore;
    const s = create(() => storage);
    if (store === 'preferences') runStartup(s as ReturnType<typeof createPreferencesStore>)();
    else (s as ReturnType<typeof createChatroomsStore>).getState().togglePinnedChatroom('a:1');
    expect(storage.data.get(STORAGE_KEYS[store])).toBe(text);
  });
});
