// Store writes held until the end of the current task.
//
// A room session handles a burst of frames in one task (the host delivers its
// events in batches). Copying a 150-entry list and notifying every subscriber
// once per line was most of that work, so while a burst is handled a store
// may hold its list additions and commit them together when the task's script
// has run: one copy and one notification for the burst. A store that holds
// writes commits them before any read through getState and before any other
// action, so nothing that reads it ever sees it stale.
import type { StoreApi, UseBoundStore } from 'zustand';
import { useStore } from 'zustand';

let holding = false;
/** A commit is queued for the end of the task (at most one at a time). */
let queued = false;
// Plain arrays rather than a Set or Map here and in HeldLists: clearing a Map
// or Set leaves its old table pointing at the new one, and in a store that
// commits every burst that chain of tables kept surviving the collector's
// young generation.
const commits: (() => void)[] = [];

function commitAtEndOfTask(): void {
  queued = false;
  commitHeldWrites();
}

/** From now until the current task's script has run, stores may hold list additions. */
export function holdWritesUntilTaskEnd(): void {
  if (holding) return;
  holding = true;
  if (queued) return;
  queued = true;
  queueMicrotask(commitAtEndOfTask);
}

export function writesAreHeld(): boolean {
  return holding;
}

/** A store that has just started holding writes says how to commit them. */
export function commitAtTaskEnd(commit: () => void): void {
  if (!commits.includes(commit)) commits.push(commit);
}

/** Ends holding and commits every store's held writes (normally at the end of the task). */
export function commitHeldWrites(): void {
  holding = false;
  const due = commits.splice(0);
  // Store listeners cannot throw (state/guardedStores.ts), so one store's
  // failing subscriber never keeps another store's writes back.
  for (const commit of due) commit();
}

/**
 * The state access for a holding store's actions: reading or writing first
 * commits what the store holds, so an action always works on the latest
 * state. Only the held paths (list changes during a burst, and checks that
 * must not end it) use the raw access.
 */
export function committingAccess<T>(
  get: () => T,
  set: StoreApi<T>['setState'],
  commitHeld: () => void,
): { get: () => T; set: StoreApi<T>['setState'] } {
  return {
    get: () => {
      commitHeld();
      return get();
    },
    set: ((partial: Parameters<StoreApi<T>['setState']>[0], replace?: boolean) => {
      commitHeld();
      (set as (p: typeof partial, r?: boolean) => void)(partial, replace);
    }) as StoreApi<T>['setState'],
  };
}

/**
 * Binds a vanilla store for React like zustand's `create`, with getState and
 * setState committing the store's held writes first.
 */
export function bindHoldingStore<T>(api: StoreApi<T>, commitHeld: () => void): UseBoundStore<StoreApi<T>> {
  const { get, set } = committingAccess(api.getState, api.setState, commitHeld);
  api.getState = get;
  api.setState = set;
  const useBoundStore = ((selector?: (state: T) => unknown) => useStore(api, selector as (state: T) => unknown)) as UseBoundStore<StoreApi<T>>;
  return Object.assign(useBoundStore, api);
}

/**
 * Held lists kept by room under one field of a store's state (a room's
 * messages, a room's users): each is read from `state[field][room]`, and a
 * commit puts every draft back with one state change.
 */
export function heldRoomLists<S, K extends keyof S, T>(
  rawGet: () => S,
  rawSet: StoreApi<S>['setState'],
  field: K & (S[K] extends Record<string, T[]> ? K : never),
  finish?: (list: T[]) => void,
): HeldLists<T> {
  const lists = () => rawGet()[field] as Record<string, T[]>;
  return new HeldLists<T>(
    (id) => lists()[id],
    (drafts) => {
      const next = { ...lists() };
      for (const { where: id, list } of drafts) next[id] = list;
      rawSet({ [field]: next } as unknown as Partial<S>);
    },
    finish,
  );
}

/** One changed list, as a HeldLists commit hands it over. */
export interface HeldDraft<T, Where> {
  key: string;
  where: Where;
  list: T[];
}

/**
 * Lists (a room's messages or users, a conversation's messages) that a store
 * changes in place while writes are held: the first change to a list in a
 * burst works on a private copy (a draft), later ones change that copy, and
 * the commit publishes every draft with one state change. Outside a burst the
 * store changes its lists as it always does, one new list per action.
 * `where` is whatever the store needs to put a draft back (its room and user).
 */
export class HeldLists<T, Where = string> {
  /** Keys with a draft, their places and drafts at the same index (a burst rarely touches more than a few). */
  private readonly keys: string[] = [];
  private readonly places: Where[] = [];
  private readonly drafts: T[][] = [];

  constructor(
    private readonly read: (where: Where) => T[] | undefined,
    private readonly publish: (drafts: HeldDraft<T, Where>[]) => void,
    private readonly finish: (list: T[]) => void = () => {},
  ) {}

  /** The list as it stands now: its draft, or the committed list. */
  current(key: string, where: Where): readonly T[] | undefined {
    const index = this.keys.indexOf(key);
    return index >= 0 ? this.drafts[index] : this.read(where);
  }

  /** The list to change in place (only while writes are held); undefined when there is none. */
  draft(key: string, where: Where): T[] | undefined {
    const index = this.keys.indexOf(key);
    if (index >= 0) return this.drafts[index];
    const list = this.read(where);
    if (list === undefined) return undefined;
    if (this.keys.length === 0) commitAtTaskEnd(this.commit);
    const draft = list.slice();
    this.keys.push(key);
    this.places.push(where);
    this.drafts.push(draft);
    return draft;
  }

  readonly commit = (): void => {
    if (this.keys.length === 0) return;
    // Lists are only created or removed after a commit, so every draft's place is still there.
    const drafts = this.keys.map((key, i) => {
      this.finish(this.drafts[i]);
      return { key, where: this.places[i], list: this.drafts[i] };
    });
    this.keys.length = 0;
    this.places.length = 0;
    this.drafts.length = 0;
    this.publish(drafts);
  };
}
