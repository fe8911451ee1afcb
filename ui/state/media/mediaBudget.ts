// One budget for the finished pictures and clips a room keeps: its public
// list and all of its private conversations together. The 150-line lists
// bound how many there are, but not their size: a room sending 16 Mi-character
// pictures could otherwise keep gigabytes. Past the budget the oldest lose
// their data and are drawn as placeholders; their lines stay.
import type { Message } from '../types';
import { registerRoomPart } from '../rooms/roomParts';

/**
 * Characters (of data addresses) a room's finished media may hold. Twice the
 * 32 Mi shared by all pending assemblies, so four maximal transfers fit, and
 * still hundreds of ordinary pictures and clips (a few hundred Ki each): real
 * rooms never reach it, a hostile one is held to about 128 MB of strings.
 */
export const MAX_ROOM_MEDIA_CHARS = 64 * 1024 * 1024;

/** One finished picture or clip: which list holds it (`''` public, else the peer), its line and its size. */
export interface MediaEntry {
  where: string;
  id: string;
  chars: number;
}

/** A room's kept media, oldest first. */
export type MediaAccount = readonly MediaEntry[];

export interface Settled {
  account: MediaAccount;
  /** Entries whose data must now be dropped, oldest first. */
  evicted: MediaEntry[];
}

/**
 * Adds `entry` to the account. Entries whose line is no longer kept
 * (`stillKept` false: the 150-line cap dropped it) give their size back
 * first; then, while the total is over `budget`, the oldest are evicted.
 */
export function addMedia(account: MediaAccount, entry: MediaEntry, stillKept: (e: MediaEntry) => boolean, budget = MAX_ROOM_MEDIA_CHARS): Settled {
  const kept = account.filter(stillKept);
  kept.push(entry);
  let total = 0;
  for (const e of kept) total += e.chars;
  let cut = 0;
  while (total > budget && cut < kept.length) total -= kept[cut++].chars;
  return { account: kept.slice(cut), evicted: kept.slice(0, cut) };
}

/** A store's message lists, as the budget needs them. */
export interface MediaLists {
  /** The list `where` of `room`, if this store holds it. */
  list(room: string, where: string): readonly Message[] | undefined;
  /** Replaces the data of the lines `ids` of that list by placeholders. */
  dropData(room: string, where: string, ids: ReadonlySet<string>): void;
}

const stores: MediaLists[] = [];
const accounts = new Map<string, MediaAccount>();

export function registerMediaLists(lists: MediaLists): void {
  if (!stores.includes(lists)) stores.push(lists);
}

function listOf(room: string, where: string): readonly Message[] | undefined {
  for (const store of stores) {
    const list = store.list(room, where);
    if (list) return list;
  }
  return undefined;
}

/**
 * Counts a finished picture or clip of room `room` (its line already added)
 * and turns the oldest past the budget into placeholders.
 */
export function recordRoomMedia(room: string, entry: MediaEntry, budget = MAX_ROOM_MEDIA_CHARS): void {
  // One set of ids per list, so a room full of media is checked in one pass per list.
  const kept = new Map<string, Set<string>>();
  const stillKept = (e: MediaEntry) => {
    let ids = kept.get(e.where);
    if (!ids) {
      ids = new Set((listOf(room, e.where) ?? []).map((m) => m.id));
      kept.set(e.where, ids);
    }
    return ids.has(e.id);
  };
  const { account, evicted } = addMedia(accounts.get(room) ?? [], entry, stillKept, budget);
  accounts.set(room, account);
  const byList = new Map<string, Set<string>>();
  for (const e of evicted) {
    const ids = byList.get(e.where) ?? new Set<string>();
    ids.add(e.id);
    byList.set(e.where, ids);
  }
  for (const [where, ids] of byList) for (const store of stores) if (store.list(room, where)) store.dropData(room, where, ids);
}

/** A copy of `list` whose lines `ids` keep their place but no longer their data. */
export function withMediaDropped(list: readonly Message[], ids: ReadonlySet<string>): Message[] {
  return list.map((m) => (ids.has(m.id) ? { ...m, text: '', mediaDropped: true as const } : m));
}

/** Characters the room's kept media are counted at. */
export function roomMediaChars(room: string): number {
  let total = 0;
  for (const e of accounts.get(room) ?? []) total += e.chars;
  return total;
}

/** The room was left: its account goes with its lists. */
export function forgetRoomMedia(room: string): void {
  accounts.delete(room);
}

/** Every account goes (the room stores were reset). */
export function forgetAllRoomMedia(): void {
  accounts.clear();
}

registerRoomPart({ drop: forgetRoomMedia, reset: forgetAllRoomMedia });
