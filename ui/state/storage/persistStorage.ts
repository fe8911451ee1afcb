// Local storage as zustand's persist middleware wants it, with three
// differences from createJSONStorage:
// - a stored form that cannot be read (not JSON, not an object, no state
//   object) or that carries another version is copied to a backup key before
//   it is treated as absent, so the defaults that replace it never destroy it;
// - a failing write (quota, private mode) is logged instead of making the
//   store's action throw, and the first one is reported once (see
//   onStorageWriteFailure);
// - a form whose backup could not be made is not overwritten for the rest of
//   the run.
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

// ---------------------------------------------------------------------------
// Write failures, reported once per run whichever store hit them first.

type FailureListener = () => void;
let writeFailed = false;
let failureListener: FailureListener | null = null;
let failureReported = false;

/** A write to local storage failed (quota, private mode): reported once per run, whoever wrote. */
export function reportWriteFailure(): void {
  writeFailed = true;
  if (failureReported || !failureListener) return;
  failureReported = true;
  failureListener();
}

/**
 * Calls `listener` once, at the first write to local storage that fails
 * (at once if one already failed before it was installed). Returns the
 * uninstall function.
 */
export function onStorageWriteFailure(listener: FailureListener): () => void {
  failureListener = listener;
  if (writeFailed) reportWriteFailure();
  return () => {
    if (failureListener === listener) failureListener = null;
  };
}

/** Back to a run without failures (tests). */
export function resetStorageFailures(): void {
  writeFailed = false;
  failureReported = false;
  failureListener = null;
}

// ---------------------------------------------------------------------------

export interface StoredFormOptions<T = unknown> {
  /** Names the store in console messages. */
  label: string;
  /** What happens instead of reading, for the console ("using defaults"). */
  whenUnreadable: string;
  /** The version this program writes and reads. */
  version: number;
  /** Where an unusable stored form is kept. */
  backupKey: string;
  getStorage?: () => Storage | undefined;
  /**
   * Brings a usable stored state written in an older shape up to date; null
   * when it needs nothing. A migrated form is written back at once and the
   * text it replaced is kept under the backup key.
   */
  migrate?: (state: T) => T | null;
  /**
   * Writes gathered: at most one write per this many milliseconds. A change
   * after a quiet spell is written at once; the changes that follow within
   * the spell are gathered into one write at its end. Waiting forms are
   * written at once when the page is hidden or closed (flushStoredForms).
   */
  gatherMs?: number;
}

// ---------------------------------------------------------------------------
// Gathered writes still waiting, written at once when the page goes away.

const pendingFlushes = new Set<() => void>();
let flushOnLeaveInstalled = false;

/** Writes every gathered form that is still waiting (closing, hiding, tests). */
export function flushStoredForms(): void {
  for (const flush of [...pendingFlushes]) flush();
}

function installFlushOnLeave(): void {
  if (flushOnLeaveInstalled || typeof window === 'undefined') return;
  flushOnLeaveInstalled = true;
  // The window closing (the host closes the view through its beforeunload),
  // a reload, or the page hidden: nothing gathered may be lost.
  window.addEventListener('beforeunload', flushStoredForms);
  window.addEventListener('pagehide', flushStoredForms);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushStoredForms();
  });
}

/** Why a stored text cannot be used as this version's form, or null when it can. */
function unusable(text: string, version: number): string | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return 'is not JSON';
  }
  if (!isPlainObject(parsed) || !isPlainObject(parsed.state)) return 'is not a stored form';
  if (parsed.version !== version) return `has version ${JSON.stringify(parsed.version)}, not ${version}`;
  return null;
}

export function tolerantJsonStorage<T>({
  label,
  whenUnreadable,
  version,
  backupKey,
  getStorage = defaultStorage,
  migrate,
  gatherMs = 0,
}: StoredFormOptions<T>): PersistStorage<T> {
  /** Keys whose unusable form could not be backed up: never overwritten this run. */
  const guarded = new Set<string>();

  const keepBackup = (name: string, text: string, why: string, then: string = whenUnreadable): void => {
    try {
      getStorage()?.setItem(backupKey, text);
      console.error(`[${label}] stored form under "${name}" ${why}; kept under "${backupKey}", ${then}`);
    } catch (error) {
      guarded.add(name);
      console.error(`[${label}] stored form under "${name}" ${why} and could not be backed up; it is left as it is`, error);
      reportWriteFailure();
    }
  };

  const write = (name: string, value: StorageValue<T>): void => {
    if (guarded.has(name)) {
      reportWriteFailure();
      return;
    }
    try {
      getStorage()?.setItem(name, JSON.stringify(value));
    } catch (error) {
      console.error(`[${label}] could not write local storage`, error);
      reportWriteFailure();
    }
  };

  /** Forms gathered for a later write, by key. */
  const waiting = new Map<string, StorageValue<T>>();
  let timer: ReturnType<typeof setTimeout> | null = null;
  /** Writes what waits now (the spell goes on: the next change waits for its end). */
  const flush = (): void => {
    pendingFlushes.delete(flush);
    const forms = [...waiting];
    waiting.clear();
    for (const [name, value] of forms) write(name, value);
  };
  const endOfSpell = (): void => {
    const wrote = waiting.size > 0;
    flush();
    // A write just now starts another spell; otherwise the next change is written at once.
    timer = wrote ? setTimeout(endOfSpell, gatherMs) : null;
  };

  const storage: PersistStorage<T> = {
    getItem(name) {
      // A form still waiting is the newest one.
      if (waiting.has(name)) flush();
      let text: string | null;
      try {
        text = getStorage()?.getItem(name) ?? null;
      } catch {
        return null;
      }
      if (text === null) return null;
      const why = unusable(text, version);
      if (why !== null) {
        keepBackup(name, text, why);
        return null;
      }
      const value = JSON.parse(text) as StorageValue<T>;
      const migrated = migrate?.(value.state) ?? null;
      if (migrated === null) return value;
      keepBackup(name, text, 'was written in an older shape', 'using it migrated');
      const next: StorageValue<T> = { ...value, state: migrated };
      storage.setItem(name, next);
      return next;
    },
    setItem(name, value) {
      if (gatherMs <= 0) {
        write(name, value);
        return;
      }
      if (timer === null) {
        write(name, value);
        timer = setTimeout(endOfSpell, gatherMs);
        return;
      }
      waiting.set(name, value);
      installFlushOnLeave();
      pendingFlushes.add(flush);
    },
    removeItem(name) {
      if (guarded.has(name)) return;
      try {
        getStorage()?.removeItem(name);
      } catch {
        // nothing to undo
      }
    },
  };
  return storage;
}
