// Where a discovery run starts from, and the cache of servers that answered
// earlier runs (local storage "ares:cached_servers": a JSON list of
// "a.b.c.d:port" texts, oldest first, each once, at most 300).
import { isSeed } from '../config/seedForm.mjs';
import { defaultStorage, reportWriteFailure } from '../state/storage/persistStorage';
import { STORAGE_KEYS } from '../state/storage/storageKeys';

export const MAX_CACHED_SERVERS = 300;

/** The texts in order, each kept at its first occurrence. */
export function uniqueInOrder(...lists: readonly (readonly string[])[]): string[] {
  return [...new Set(lists.flat())];
}

/**
 * The seeds of a press: every directory room's address and port (in directory
 * order), then the built-in seeds, then the service's list, each once.
 */
export function buildSeeds(directory: readonly { ip: string; port: number }[], builtIn: readonly string[], remote: readonly string[]): string[] {
  return uniqueInOrder(
    directory.map((r) => `${r.ip}:${r.port}`),
    builtIn,
    remote,
  );
}

/**
 * The cached servers. Anything that is not a list counts as empty, and only
 * seed-form texts are used: one damaged entry must not make the host refuse
 * the whole seed list.
 */
export function readServerCache(storage: Storage | undefined = defaultStorage()): string[] {
  let text: string | null;
  try {
    text = storage?.getItem(STORAGE_KEYS.cachedServers) ?? null;
  } catch {
    return [];
  }
  if (text === null) return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  return Array.isArray(value) ? uniqueInOrder(value.filter(isSeed)) : [];
}

/**
 * The cache after a run that found these servers: the cached ones first,
 * then the new ones, each once, cut to the first 300 (so a full cache keeps
 * its oldest entries).
 */
export function nextServerCache(cached: readonly string[], found: readonly string[]): string[] {
  return uniqueInOrder(cached, found.filter(isSeed)).slice(0, MAX_CACHED_SERVERS);
}

export function writeServerCache(found: readonly string[], storage: Storage | undefined = defaultStorage()): void {
  try {
    storage?.setItem(STORAGE_KEYS.cachedServers, JSON.stringify(nextServerCache(readServerCache(storage), found)));
  } catch (error) {
    // Full local storage: said once, like a failed write of the other stored forms.
    console.error('[discovery] could not write the server cache', error);
    reportWriteFailure();
  }
}
