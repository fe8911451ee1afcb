// Local storage as zustand's persist middleware wants it, with two
// differences from createJSONStorage: a stored text that is not JSON (or not
// an object) counts as absent, and a failing write (quota, private mode) is
// logged instead of making the store's action throw.
import type { PersistStorage, StorageValue } from 'zustand/middleware';

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function defaultStorage(): Storage | undefined {
  try {
    return typeof localStorage === 'undefined' ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/**
 * @param label  names the store in console messages
 * @param whenUnreadable  what happens instead, for the console ("using defaults")
 */
export function tolerantJsonStorage<T>(
  label: string,
  whenUnreadable: string,
  getStorage: () => Storage | undefined = defaultStorage,
): PersistStorage<T> {
  return {
    getItem(name) {
      let text: string | null = null;
      try {
        text = getStorage()?.getItem(name) ?? null;
      } catch {
        return null;
      }
      if (text === null) return null;
      try {
        const parsed: unknown = JSON.parse(text);
        return isPlainObject(parsed) ? (parsed as unknown as StorageValue<T>) : null;
      } catch {
        console.error(`[${label}] stored form under "${name}" is not JSON; ${whenUnreadable}`);
        return null;
      }
    },
    setItem(name, value) {
      try {
        getStorage()?.setItem(name, JSON.stringify(value));
      } catch (error) {
        console.error(`[${label}] could not write local storage`, error);
      }
    },
    removeItem(name) {
      try {
        getStorage()?.removeItem(name);
      } catch {
        // nothing to undo
      }
    },
  };
}
