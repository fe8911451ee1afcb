// The person's own say over what calls for them, kept across restarts under
// one storage key: each room's alert level (by room identity, so it outlives
// leaving and joining again), the highlight words, the do-not-disturb switch,
// the friends and the lasting ignores. Only the person's own actions add to
// these lists; nothing a room sends reaches them. Every list is bounded here,
// in the actions and when a stored form is read back.
import { create } from '../guardedStores';
import { persist } from 'zustand/middleware';
import { alertDecision, DEFAULT_ALERT_LEVEL, isAlertLevel, type AlertLevel } from './alertLevels';
import { defaultStorage, isPlainObject, tolerantJsonStorage } from '../storage/persistStorage';
import { STORAGE_KEYS } from '../storage/storageKeys';

export const MAX_FRIENDS = 200;
export const MAX_IGNORED = 200;
export const MAX_HIGHLIGHT_WORDS = 50;
/** Longest friend, ignored nickname or highlight word, in characters. */
export const MAX_ENTRY_CHARS = 64;
/** Rooms whose level is remembered; the oldest choices go first past it. */
export const MAX_ROOM_LEVELS = 1000;
/** A room identity is an address and a port; anything longer is not one. */
const MAX_ROOM_ID_CHARS = 300;

export const ATTENTION_VERSION = 1;

export interface AttentionData {
  /** Rooms at a level other than "Todo", by room identity. */
  roomLevels: Record<string, AlertLevel>;
  highlightWords: string[];
  /** "No molestar", the person's own switch. */
  doNotDisturb: boolean;
  /** Friends' nicknames, in the order they were added. */
  friends: string[];
  /** Nicknames ignored in every room, on our side ("Ignorar siempre"). */
  ignored: string[];
}

/** Why an entry was not added ('added' when it was). */
export type AddResult = 'added' | 'present' | 'blank' | 'tooLong' | 'full';

export interface AttentionState extends AttentionData {
  /** The desktop's own do-not-disturb, as the host reports it (not stored). */
  desktopDoNotDisturb: boolean;
  setRoomLevel(args: { id: string; level: AlertLevel }): void;
  setDoNotDisturb(on: boolean): void;
  setDesktopDoNotDisturb(on: boolean): void;
  addHighlightWord(word: string): AddResult;
  removeHighlightWord(word: string): void;
  addFriend(name: string): AddResult;
  removeFriend(name: string): void;
  ignoreAlways(name: string): AddResult;
  unignore(name: string): void;
}

export function initialAttentionData(): AttentionData {
  return { roomLevels: {}, highlightWords: [], doNotDisturb: false, friends: [], ignored: [] };
}

const characters = (text: string): number => {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
};

/** Highlight words are compared without regard to case; nicknames exactly, as rooms tell them apart. */
const foldWord = (word: string): string => word.toLowerCase();

/**
 * Adds `entry` to `list` within the bounds. Nicknames are kept as given
 * (a nickname may begin with a blank), words trimmed.
 */
function addBounded(
  list: readonly string[],
  entry: string,
  limit: number,
  same: (a: string, b: string) => boolean,
): { list: string[]; result: AddResult } {
  if (entry.trim() === '') return { list: [...list], result: 'blank' };
  if (characters(entry) > MAX_ENTRY_CHARS) return { list: [...list], result: 'tooLong' };
  if (list.some((item) => same(item, entry))) return { list: [...list], result: 'present' };
  if (list.length >= limit) return { list: [...list], result: 'full' };
  return { list: [...list, entry], result: 'added' };
}

const sameName = (a: string, b: string) => a === b;
const sameWord = (a: string, b: string) => foldWord(a) === foldWord(b);

/** A stored list read back: texts within the bounds, no repeats, at most `limit`. */
function readList(value: unknown, limit: number, same: (a: string, b: string) => boolean): string[] {
  if (!Array.isArray(value)) return [];
  let list: string[] = [];
  for (const item of value) {
    if (typeof item !== 'string') continue;
    list = addBounded(list, item, limit, same).list;
    if (list.length >= limit) break;
  }
  return list;
}

function readLevels(value: unknown): Record<string, AlertLevel> {
  const levels: Record<string, AlertLevel> = {};
  if (!isPlainObject(value)) return levels;
  let kept = 0;
  for (const [id, level] of Object.entries(value)) {
    if (kept >= MAX_ROOM_LEVELS) break;
    if (id === '' || id.length > MAX_ROOM_ID_CHARS || !isAlertLevel(level) || level === DEFAULT_ALERT_LEVEL) continue;
    levels[id] = level;
    kept += 1;
  }
  return levels;
}

/** The stored members over the initial ones; anything damaged or out of bounds is dropped. */
function mergeStored(stored: unknown, current: AttentionState): AttentionState {
  if (!isPlainObject(stored)) return current;
  return {
    ...current,
    roomLevels: readLevels(stored.roomLevels),
    highlightWords: readList(stored.highlightWords, MAX_HIGHLIGHT_WORDS, sameWord),
    doNotDisturb: stored.doNotDisturb === true,
    friends: readList(stored.friends, MAX_FRIENDS, sameName),
    ignored: readList(stored.ignored, MAX_IGNORED, sameName),
  };
}

/** A fresh store over the given storage; the app uses the one below. */
export function createAttentionStore(getStorage: () => Storage | undefined = defaultStorage) {
  return create<AttentionState>()(
    persist(
      (set, get) => ({
        ...initialAttentionData(),
        desktopDoNotDisturb: false,
        setRoomLevel: ({ id, level }) => {
          if (id === '' || id.length > MAX_ROOM_ID_CHARS || !isAlertLevel(level)) return;
          const { [id]: earlier, ...rest } = get().roomLevels;
          if ((earlier ?? DEFAULT_ALERT_LEVEL) === level) return;
          if (level === DEFAULT_ALERT_LEVEL) {
            set({ roomLevels: rest });
            return;
          }
          const ids = Object.keys(rest);
          // The newest choice is kept; past the bound the oldest goes.
          const kept = ids.length >= MAX_ROOM_LEVELS ? ids.slice(ids.length - MAX_ROOM_LEVELS + 1) : ids;
          const next: Record<string, AlertLevel> = {};
          for (const key of kept) next[key] = rest[key];
          next[id] = level;
          set({ roomLevels: next });
        },
        setDoNotDisturb: (on) => set({ doNotDisturb: on === true }),
        setDesktopDoNotDisturb: (on) => set({ desktopDoNotDisturb: on === true }),
        addHighlightWord: (word) => {
          const { list, result } = addBounded(get().highlightWords, word.trim(), MAX_HIGHLIGHT_WORDS, sameWord);
          if (result === 'added') set({ highlightWords: list });
          return result;
        },
        removeHighlightWord: (word) => {
          const list = get().highlightWords;
          if (list.some((w) => sameWord(w, word))) set({ highlightWords: list.filter((w) => !sameWord(w, word)) });
        },
        addFriend: (name) => {
          const { list, result } = addBounded(get().friends, name, MAX_FRIENDS, sameName);
          if (result === 'added') set({ friends: list });
          return result;
        },
        removeFriend: (name) => {
          const list = get().friends;
          if (list.includes(name)) set({ friends: list.filter((f) => f !== name) });
        },
        ignoreAlways: (name) => {
          const { list, result } = addBounded(get().ignored, name, MAX_IGNORED, sameName);
          if (result === 'added') set({ ignored: list });
          return result;
        },
        unignore: (name) => {
          const list = get().ignored;
          if (list.includes(name)) set({ ignored: list.filter((n) => n !== name) });
        },
      }),
      {
        name: STORAGE_KEYS.attention,
        version: ATTENTION_VERSION,
        storage: tolerantJsonStorage<AttentionData>({
          label: 'attention',
          whenUnreadable: 'starting without friends, ignores or alert levels',
          version: ATTENTION_VERSION,
          backupKey: STORAGE_KEYS.attentionBackup,
          getStorage,
        }),
        partialize: (s): AttentionData => ({
          roomLevels: s.roomLevels,
          highlightWords: s.highlightWords,
          doNotDisturb: s.doNotDisturb,
          friends: s.friends,
          ignored: s.ignored,
        }),
        merge: (stored, current) => mergeStored(stored, current),
      },
    ),
  );
}

export type AttentionStore = ReturnType<typeof createAttentionStore>;

export const attentionStore: AttentionStore = createAttentionStore();

/** A room's alert level ("Todo" unless the person chose another). */
export function roomLevelOf(state: Pick<AttentionData, 'roomLevels'>, id: string): AlertLevel {
  return Object.prototype.hasOwnProperty.call(state.roomLevels, id) ? state.roomLevels[id] : DEFAULT_ALERT_LEVEL;
}

/** Whether the room's private lines and mentions may ask for the window's attention (not at "Sin avisos"). */
export function roomMayCall(state: Pick<AttentionData, 'roomLevels'>, id: string): boolean {
  return alertDecision(roomLevelOf(state, id), 'private', false).urgency;
}

/** Do-not-disturb in effect: the person's switch or the desktop's own. */
export function doNotDisturbOn(state: Pick<AttentionState, 'doNotDisturb' | 'desktopDoNotDisturb'>): boolean {
  return state.doNotDisturb || state.desktopDoNotDisturb;
}

export function isFriend(state: Pick<AttentionData, 'friends'>, name: string): boolean {
  return state.friends.includes(name);
}

export function isIgnoredAlways(state: Pick<AttentionData, 'ignored'>, name: string): boolean {
  return state.ignored.includes(name);
}

export function useAttention<T>(selector: (state: AttentionState) => T): T {
  return attentionStore(selector);
}
