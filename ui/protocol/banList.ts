// The ban list a server sends when asked: one line of room text per banned
// name, "N - name" with N counting from 0, or one line saying the list is
// empty; other room text may arrive between them. The lines are gathered
// while a request is open; the server marks no end, so a request closes once
// the lines stop (the caller's timer) and a new request starts afresh.
import { stripFormatting } from './formatting';

export interface BanEntry {
  /** The number the server gave the entry. */
  index: number;
  name: string;
}

/** The entry a line of room text names, or null for any other line. */
export function banEntryOf(line: string): BanEntry | null {
  const plain = stripFormatting(line);
  const match = /^(\d{1,6}) - (.+)$/.exec(plain);
  if (!match) return null;
  const name = match[2].trim();
  return name === '' ? null : { index: Number(match[1]), name };
}

/**
 * Adds a line to the entries gathered so far: a line in the form adds (or
 * replaces) the entry of its number; every other line leaves them as they
 * are. Returns the same array when nothing changed.
 */
export function gatherBanLine(entries: readonly BanEntry[], line: string): readonly BanEntry[] {
  const entry = banEntryOf(line);
  if (!entry) return entries;
  const kept = entries.filter((e) => e.index !== entry.index);
  return [...kept, entry].sort((a, b) => a.index - b.index);
}
