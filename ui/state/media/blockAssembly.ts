// The block-joining rule shared by the public and private stores.
import { MAX_ASSEMBLY_CHARS, MESSAGE_LIMIT, type Assembly, type Message } from '../types';
import { randomUUID } from '../profile/identity';
import { isExpired } from './assemblyBudget';
import { stampAfter } from '../lines/lineCounts';

export function emptyAssembly(now = Date.now()): Assembly {
  return { sender: '', total: 0, count: 0, data: '', lastActivity: now };
}

export function newAssembly(sender: string, total: number | null, now = Date.now()): Assembly {
  return { sender, total, count: 0, data: '', lastActivity: now };
}

/** Only a head with a positive whole block count can ever complete. */
export function isReceiving(a: Assembly | undefined): a is Assembly {
  return a !== undefined && a.total !== null && Number.isSafeInteger(a.total) && a.total > 0 && a.count < a.total;
}

/**
 * What a new head does to the transfer its slot holds, chosen per store:
 * - 'keepLive': a room's public slot is shared by every sender, so a live
 *   transfer keeps it and another sender's head cannot cut it short; one
 *   that stalled for a minute (or can never complete) gives way;
 * - 'restart': a conversation's slot has one sender, whose new head means the
 *   clip or picture is being sent again from the start.
 */
export type HeadRule = 'keepLive' | 'restart';

/** Whether a head takes the slot (a fresh assembly replaces what it held). */
export function headTakesSlot(pending: Assembly | undefined, rule: HeadRule, now: number): boolean {
  return rule === 'restart' || !isReceiving(pending) || isExpired(pending, now);
}

export type BlockOutcome =
  { kind: 'dropped' } | { kind: 'pending'; assembly: Assembly } | { kind: 'complete'; text: string; sender: string } | { kind: 'overflow' };

/**
 * Appends one block. A block for an assembly that is not receiving (no head,
 * an unusable count, already complete) is dropped.
 */
export function appendBlock(a: Assembly | undefined, block: string, picture: boolean, now = Date.now()): BlockOutcome {
  if (!isReceiving(a)) return { kind: 'dropped' };
  if (a.data.length + block.length > MAX_ASSEMBLY_CHARS) return { kind: 'overflow' };
  const data = a.data + block;
  const count = a.count + 1;
  if (count !== a.total) return { kind: 'pending', assembly: { ...a, data, count, lastActivity: now } };
  const text = picture && !data.startsWith('data') ? `data:image/png;base64,${data}` : data;
  return { kind: 'complete', text, sender: a.sender };
}

export function makeMessage(fields: Omit<Message, 'id' | 'emote'> & { emote?: boolean }): Message {
  const message: Message = { id: randomUUID(), type: fields.type, user: fields.user, text: fields.text };
  if (fields.emote === true) message.emote = true;
  return message;
}

/** Appends and keeps the newest MESSAGE_LIMIT entries. */
export function appendCapped(list: readonly Message[], message: Message): Message[] {
  stampAfter(list[list.length - 1], message);
  // concat allocates the exact size once; shift() then trims the front in
  // place, which is far cheaper than slicing a full list and growing it.
  const next = list.concat([message]);
  while (next.length > MESSAGE_LIMIT) next.shift();
  return next;
}

/** A copy of `map` with `key` set to `value` (faster than a spread with a computed key). */
export function withEntry<T>(map: Readonly<Record<string, T>>, key: string, value: T): Record<string, T> {
  const next: Record<string, T> = Object.assign({}, map);
  next[key] = value;
  return next;
}

/** Trims a list changed in place (a held draft) to its newest MESSAGE_LIMIT entries. */
export function trimToLimit(list: Message[]): void {
  if (list.length > MESSAGE_LIMIT) list.splice(0, list.length - MESSAGE_LIMIT);
}

/** Adds to a held draft; only the newest MESSAGE_LIMIT can survive its commit, so a long burst is trimmed as it goes. */
export function pushHeld(draft: Message[], message: Message): void {
  stampAfter(draft[draft.length - 1], message);
  draft.push(message);
  if (draft.length >= 2 * MESSAGE_LIMIT) trimToLimit(draft);
}
