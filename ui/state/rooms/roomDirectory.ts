// The room directory: every room the user knows (found by discovery, typed in
// by hand, saved from a room link in the chat), the pinned ones, and two
// transient fields of the room browser. Persisted under one key as
// {"state": {"chatrooms": [...], "pinnedChatrooms": [...]}, "version": 1};
// a stored form with another version is not used (it is kept under its
// backup key first).
import { create } from '../guardedStores';
import { persist, type PersistStorage } from 'zustand/middleware';
import { defaultStorage, isPlainObject, tolerantJsonStorage } from '../storage/persistStorage';
import { roomIdOf } from './roomIdentity';
import { STORAGE_KEYS } from '../storage/storageKeys';

export interface DirectoryRecord {
  /** Room identifier: `roomIdOf(ip, port)`, whichever way the room was found. */
  id: string;
  /** As announced or typed; may hold formatting codes. */
  name: string;
  ip: string;
  port: number;
  /** Absent for a hand-added room without topic and for a saved room. */
  topic?: string;
  users: number;
  /** When the record was made, as ISO 8601 text. */
  lastUpdate: string;
  /** Server software text; "Velmora" for hand-added rooms; "address:port" for saved ones. */
  server: string;
  /** True only for a hand-added room. */
  manual?: boolean;
}

export interface ChatroomsData {
  chatrooms: DirectoryRecord[];
  pinnedChatrooms: string[];
  formIsOpen: boolean;
  searchTerm: string;
}

export type PersistedChatrooms = Pick<ChatroomsData, 'chatrooms' | 'pinnedChatrooms'>;

export interface ChatroomsActions {
  toggleForm(open: boolean): void;
  setSearchTerm(term: string): void;
  addChatroom(record: DirectoryRecord): void;
  clearDiscoveredChatrooms(): void;
  /** Rooms found by a discovery run, in one write: merged by identifier, the directory then capped. */
  addDiscoveredChatrooms(records: DirectoryRecord[]): void;
  /** A run finished: of the rooms not typed by hand, only those it found stay. */
  replaceDiscoveredChatrooms(found: ReadonlySet<string>): void;
  updateChatrooms(records: Partial<DirectoryRecord>[]): void;
  deleteChatroom(id: string): void;
  /** Undoing a delete: the record back at its former place (or replacing one found again meanwhile). */
  restoreChatroom(record: DirectoryRecord, index: number): void;
  togglePinnedChatroom(id: string): void;
}

export type ChatroomsState = ChatroomsData & ChatroomsActions;

export const CHATROOMS_VERSION = 1;

/**
 * Most rooms the directory keeps. Discovery may bring 2,000 a run, and every
 * room is part of the stored form and of each search; past this the oldest
 * rooms go first, never pinned or hand-added ones.
 */
export const MAX_DIRECTORY_ROOMS = 3000;

/** The list within MAX_DIRECTORY_ROOMS, oldest (first) unpinned, not hand-added rooms dropped first. */
export function capDirectory(list: DirectoryRecord[], pinned: readonly string[]): DirectoryRecord[] {
  let excess = list.length - MAX_DIRECTORY_ROOMS;
  if (excess <= 0) return list;
  const pins = new Set(pinned);
  return list.filter((r) => {
    if (excess > 0 && !pins.has(r.id) && r.manual !== true) {
      excess--;
      return false;
    }
    return true;
  });
}

export const initialChatroomsData = (): ChatroomsData => ({
  chatrooms: [],
  pinnedChatrooms: [],
  formIsOpen: false,
  searchTerm: '',
});

/**
 * Local storage for the directory (storage/persistStorage.ts): a stored form that
 * cannot be read or has another version is backed up and the directory starts
 * empty; a failing write is logged and reported rather than making the action
 * throw.
 */
export function chatroomsStorage(getStorage: () => Storage | undefined = defaultStorage): PersistStorage<PersistedChatrooms> {
  return tolerantJsonStorage<PersistedChatrooms>({
    label: 'chatrooms',
    whenUnreadable: 'starting empty',
    version: CHATROOMS_VERSION,
    backupKey: STORAGE_KEYS.chatroomsBackup,
    getStorage,
    migrate: migrateRoomIdentities,
  });
}

/**
 * Which of two records of one room says most about it: one typed by hand,
 * then one found by discovery (topic, users, server), then one saved from a
 * room link (only a name).
 */
function richness(record: DirectoryRecord): number {
  if (record.manual === true) return 2;
  return record.server === `${record.ip}:${record.port}` && record.topic === undefined ? 0 : 1;
}

/**
 * Stored records whose identifier is not `roomIdOf` their address and port
 * (rooms saved from a link or reached by a redirect were once named by a
 * SHA-1 digest) get that identifier; records that then name the same room
 * become one, at the place of the first, with the fullest record's fields
 * over the others'; a pin of any of them pins the one. Null when nothing had
 * to change.
 */
export function migrateRoomIdentities(stored: PersistedChatrooms): PersistedChatrooms | null {
  if (!isPlainObject(stored) || !Array.isArray(stored.chatrooms)) return null;
  const renamed = new Map<string, string>();
  const merged = new Map<string, DirectoryRecord>();
  let changed = false;
  for (const record of stored.chatrooms as unknown[]) {
    if (!isDirectoryRecord(record) || (typeof record.port !== 'number' && typeof record.port !== 'string')) continue;
    const id = roomIdOf(record.ip, record.port);
    if (id !== record.id) {
      changed = true;
      renamed.set(record.id, id);
    }
    const earlier = merged.get(id);
    if (earlier === undefined) {
      merged.set(id, { ...record, id });
      continue;
    }
    changed = true;
    const [best, other] = richness(record) > richness(earlier) ? [record, earlier] : [earlier, record];
    merged.set(id, { ...other, ...best, id });
  }
  if (!changed) return null;
  const pins = Array.isArray(stored.pinnedChatrooms) ? stored.pinnedChatrooms : [];
  const pinned = [...new Set(pins.filter((p): p is string => typeof p === 'string').map((p) => renamed.get(p) ?? p))];
  return { chatrooms: [...merged.values()], pinnedChatrooms: pinned };
}

/** A stored record is used only when it has the fields every screen relies on. */
function isDirectoryRecord(value: unknown): value is DirectoryRecord {
  return isPlainObject(value) && typeof value.id === 'string' && typeof value.name === 'string' && typeof value.ip === 'string';
}

/**
 * The stored members replace the initial ones. Damaged members are dropped
 * rather than trusted: a list that is not a list is left empty, and records
 * without an identifier, name or address are skipped.
 */
function mergeStored(stored: unknown, current: ChatroomsState): ChatroomsState {
  if (!isPlainObject(stored)) return current;
  const next = { ...current };
  if (Array.isArray(stored.chatrooms)) next.chatrooms = stored.chatrooms.filter(isDirectoryRecord);
  if (Array.isArray(stored.pinnedChatrooms)) {
    next.pinnedChatrooms = stored.pinnedChatrooms.filter((id): id is string => typeof id === 'string');
  }
  return next;
}

/** A fresh directory store over the given storage; the app uses the one below. */
export function createChatroomsStore(getStorage?: () => Storage | undefined) {
  return create<ChatroomsState>()(
    persist(
      (set, get) => ({
        ...initialChatroomsData(),
        toggleForm: (open) => set({ formIsOpen: open }),
        setSearchTerm: (term) => set({ searchTerm: term }),
        addChatroom: (record) => {
          const list = get().chatrooms;
          const index = list.findIndex((r) => r.id === record.id);
          if (index < 0) {
            set({ chatrooms: capDirectory([...list, record], get().pinnedChatrooms) });
            return;
          }
          const next = list.slice();
          next[index] = record;
          set({ chatrooms: next });
        },
        clearDiscoveredChatrooms: () => set((s) => ({ chatrooms: s.chatrooms.filter((r) => r.manual === true) })),
        addDiscoveredChatrooms: (records) => {
          if (records.length === 0) return;
          const next = get().chatrooms.slice();
          const at = new Map(next.map((r, i) => [r.id, i]));
          for (const record of records) {
            const index = at.get(record.id);
            if (index === undefined) {
              at.set(record.id, next.length);
              next.push(record);
            } else {
              // A hand-added room that discovery finds stays hand-added.
              next[index] = next[index].manual === true ? { ...record, manual: true } : record;
            }
          }
          set({ chatrooms: capDirectory(next, get().pinnedChatrooms) });
        },
        replaceDiscoveredChatrooms: (found) => {
          const list = get().chatrooms;
          const next = list.filter((r) => r.manual === true || found.has(r.id));
          if (next.length !== list.length) set({ chatrooms: next });
        },
        updateChatrooms: (records) => {
          if (records.length === 0) {
            set({ chatrooms: [] });
            return;
          }
          const next = get().chatrooms.slice();
          for (const record of records) {
            const index = next.findIndex((r) => r.id === record.id);
            if (index >= 0) next[index] = { ...next[index], ...record };
            else next.push(record as DirectoryRecord);
          }
          set({ chatrooms: next });
        },
        deleteChatroom: (id) => {
          const list = get().chatrooms;
          if (!list.some((r) => r.id === id)) return;
          set({ chatrooms: list.filter((r) => r.id !== id) });
        },
        restoreChatroom: (record, index) => {
          const list = get().chatrooms;
          if (list.some((r) => r.id === record.id)) {
            set({ chatrooms: list.map((r) => (r.id === record.id ? record : r)) });
            return;
          }
          const at = Math.max(0, Math.min(index, list.length));
          set({ chatrooms: [...list.slice(0, at), record, ...list.slice(at)] });
        },
        togglePinnedChatroom: (id) =>
          set((s) => ({
            pinnedChatrooms: s.pinnedChatrooms.includes(id) ? s.pinnedChatrooms.filter((p) => p !== id) : [...s.pinnedChatrooms, id],
          })),
      }),
      {
        name: STORAGE_KEYS.chatrooms,
        version: CHATROOMS_VERSION,
        storage: chatroomsStorage(getStorage),
        partialize: (s): PersistedChatrooms => ({ chatrooms: s.chatrooms, pinnedChatrooms: s.pinnedChatrooms }),
        merge: (stored, current) => mergeStored(stored, current),
      },
    ),
  );
}

export type ChatroomsStore = ReturnType<typeof createChatroomsStore>;

export const chatroomsStore: ChatroomsStore = createChatroomsStore();
