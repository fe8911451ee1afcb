// What a message list shows, as plain data: the store's lines while the
// reader follows the newest, or, once the reader has scrolled up, the lines
// that were on the list then plus what arrives meanwhile, so nothing on
// screen moves when the store drops its oldest lines.
//
// Lines carry running counts (state/lines/lineCounts.ts): `seq` for every line,
// `said` for the lines people wrote. A held list keeps its lines contiguous
// in `seq`: the lines shown when the reader left the bottom, then arrivals
// while they come one after another, up to ARRIVALS_KEPT. Past that (or
// when a burst skipped lines before the list could keep them) it stops
// growing; the store's newest lines then follow below a row that says how
// many were left out between.
import { t } from '../i18n';
import { lastSaid, lastSeq } from '../state/lines/lineCounts';
import type { Message } from '../state/types';

/** Lines that may arrive while the reader is scrolled up and still be kept on the list. */
export const ARRIVALS_KEPT = 1_000;

/** Distance from the bottom, in px, that still counts as at the bottom (about one line). */
export const NEAR_BOTTOM_PX = 32;

export function isAtBottom(scrollTop: number, scrollHeight: number, clientHeight: number): boolean {
  return scrollHeight - scrollTop - clientHeight <= NEAR_BOTTOM_PX;
}

export interface Hold {
  /** Kept lines, oldest first, contiguous in seq. */
  kept: readonly Message[];
  /** seq and said of the newest line when the reader left the bottom. */
  leftAtSeq: number;
  leftAtSaid: number;
  /** Set once the list stopped keeping arrivals (too many, or a gap). */
  closed: boolean;
}

/** The reader leaves the bottom while the list shows `lines`. */
export function startHold(lines: readonly Message[]): Hold {
  return { kept: lines, leftAtSeq: lastSeq(lines), leftAtSaid: lastSaid(lines), closed: false };
}

/**
 * Takes the store's current lines into a hold: contiguous arrivals are kept
 * until ARRIVALS_KEPT; a gap or the limit closes it. Returns the same hold
 * when nothing changes, so it can run on every redraw.
 */
export function advanceHold(hold: Hold, live: readonly Message[]): Hold {
  if (hold.closed) return hold;
  let keptSeq = lastSeq(hold.kept) || hold.leftAtSeq;
  let start = live.length;
  while (start > 0 && (live[start - 1].seq ?? 0) > keptSeq) start -= 1;
  if (start === live.length) return hold;
  const arrivals: Message[] = [];
  let closed = false;
  for (let i = start; i < live.length; i++) {
    const line = live[i];
    if ((line.seq ?? 0) !== keptSeq + 1 || keptSeq - hold.leftAtSeq >= ARRIVALS_KEPT) {
      closed = true;
      break;
    }
    arrivals.push(line);
    keptSeq += 1;
  }
  if (arrivals.length === 0) return { ...hold, closed };
  return { ...hold, kept: hold.kept.concat(arrivals), closed };
}

export interface HeldView {
  lines: readonly Message[];
  /** Lines left out between the kept lines and the newest ones (0: none). */
  omitted: number;
  /** Index in `lines` before which the omitted row stands. */
  omittedAt: number;
}

/** The held list: kept lines, then (when closed) the store's lines past them. */
export function heldView(hold: Hold, live: readonly Message[]): HeldView {
  const keptSeq = lastSeq(hold.kept) || hold.leftAtSeq;
  let start = live.length;
  while (start > 0 && (live[start - 1].seq ?? 0) > keptSeq) start -= 1;
  if (start === live.length) return { lines: hold.kept, omitted: 0, omittedAt: hold.kept.length };
  const tail = live.slice(start);
  const omitted = (tail[0].seq ?? 0) - keptSeq - 1;
  return { lines: hold.kept.concat(tail), omitted: Math.max(0, omitted), omittedAt: hold.kept.length };
}

/** Lines people wrote since the reader left the bottom. */
export function newSinceHold(hold: Hold, live: readonly Message[]): number {
  return Math.max(0, lastSaid(live) - hold.leftAtSaid);
}

export function newMessagesLabel(count: number): string {
  return t('room.newMessages', { count });
}

export function omittedLabel(count: number): string {
  return t('room.omittedMessages', { count });
}

export type ListRow =
  { kind: 'line'; key: string; message: Message } | { kind: 'divider'; key: string } | { kind: 'omitted'; key: string; count: number };

export interface RowOptions {
  /** Draw "Nuevos mensajes" above the first line whose said count is above this (null: no divider). */
  unreadAfterSaid: number | null;
  omitted?: number;
  omittedAt?: number;
}

/**
 * The rows of the list. The divider goes above the first unread line that
 * the list holds; when every line it holds is unread, above the first one.
 */
export function buildRows(lines: readonly Message[], { unreadAfterSaid, omitted = 0, omittedAt = lines.length }: RowOptions): ListRow[] {
  const rows: ListRow[] = [];
  let dividerDue = unreadAfterSaid !== null && lastSaid(lines) > unreadAfterSaid;
  for (let i = 0; i < lines.length; i++) {
    if (i === omittedAt && omitted > 0) rows.push({ kind: 'omitted', key: 'omitted', count: omitted });
    const line = lines[i];
    if (dividerDue && (line.said ?? 0) > unreadAfterSaid! && isCounted(line, lines[i - 1])) {
      rows.push({ kind: 'divider', key: 'divider' });
      dividerDue = false;
    }
    rows.push({ kind: 'line', key: line.id, message: line });
  }
  if (omittedAt >= lines.length && omitted > 0) rows.push({ kind: 'omitted', key: 'omitted', count: omitted });
  return rows;
}

/** The line raised the said count (it is one a person wrote). */
function isCounted(line: Message, previous: Message | undefined): boolean {
  return previous === undefined || (line.said ?? 0) > (previous.said ?? 0);
}
