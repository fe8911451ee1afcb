// Which of a message list's rows are drawn. A busy room keeps 150 lines and a
// held list up to 1,000 more; drawing them all makes entering a room cost
// many times what the few lines on screen need (each formatted line is a
// dozen inline boxes to lay out). The list draws a suffix of its rows: the
// newest back to enough to fill the view and a margin above it. Scrolling up
// near the top of what is drawn draws more above; while the list follows the
// newest, rows far above the view are dropped again. The first drawn row is
// known by its key (and, for when the store has dropped it, the seq of its
// line and how many rows were drawn), never by an index: the store drops its
// oldest lines as new ones come.
import type { ListRow } from './readingBack';

/** The first drawn row; null: every row is drawn. */
export interface Drawn {
  key: string;
  /** seq of the first line at or below that row (0: unknown). */
  seq: number;
  /** Rows drawn from it when it was chosen. */
  count: number;
}

/** A one-line row with its gap, for estimates before anything is measured. */
export const ROW_PX = 24;

/** Drawn height kept above the view: a quarter of the view, at least this much. */
const MIN_MARGIN_PX = 160;

export function marginPx(viewPx: number): number {
  return Math.max(MIN_MARGIN_PX, Math.round(viewPx / 4));
}

/**
 * Rows to draw before the list can be measured: a list is never taller than
 * the window, so a window and a quarter of one-line rows fill it and its
 * margin (the first layout then adds more only where rows are short).
 */
export function firstEstimate(windowPx: number): number {
  return windowPx > 0 ? Math.ceil((windowPx * 1.25) / ROW_PX) : Infinity;
}

function seqAtOrBelow(rows: readonly ListRow[], index: number): number {
  for (let i = index; i < rows.length; i++) {
    const row = rows[i];
    if (row.kind === 'line') return row.message.seq ?? 0;
  }
  return 0;
}

/** The suffix that starts at `index` (null when that is every row). */
export function drawnFrom(rows: readonly ListRow[], index: number): Drawn | null {
  if (index <= 0 || rows.length === 0) return null;
  const at = Math.min(index, rows.length - 1);
  return { key: rows[at].key, seq: seqAtOrBelow(rows, at), count: rows.length - at };
}

/** The newest `count` rows. */
export function newest(rows: readonly ListRow[], count: number): Drawn | null {
  return drawnFrom(rows, rows.length - count);
}

/**
 * Index of the first drawn row. A key no longer among the rows (the store
 * dropped that line, or the held lines gave way to the store's) draws from
 * the first line at or after its seq, but no more rows than were drawn when
 * it was chosen: in a flood every drawn line can be gone by the next redraw,
 * and the list must not draw the whole store each time.
 */
export function firstDrawn(rows: readonly ListRow[], drawn: Drawn | null): number {
  if (drawn === null) return 0;
  const at = rows.findIndex((row) => row.key === drawn.key);
  if (at >= 0) return at;
  const next = drawn.seq > 0 ? rows.findIndex((row) => row.kind === 'line' && (row.message.seq ?? 0) >= drawn.seq) : -1;
  return Math.max(0, next, rows.length - drawn.count);
}

export interface Measured {
  /** Index of the first drawn row. */
  start: number;
  /** The view's height (0: the list is not laid out, e.g. hidden). */
  viewPx: number;
  /** Drawn height above the view. */
  scrollTop: number;
  /** Height of what is drawn and how many rows that is (for the mean row height). */
  drawnPx: number;
  drawnRows: number;
  following: boolean;
}

export type Fit =
  | { kind: 'keep' }
  /** Nothing can be measured: draw every row. */
  | { kind: 'all' }
  /** Draw this many more rows above. */
  | { kind: 'more'; rows: number }
  /** Drop the rows that end above this height of the drawn content. */
  | { kind: 'fewer'; abovePx: number };

/**
 * What to change after a redraw or a scroll. Within one margin of the top of
 * what is drawn, rows are added until a margin and half a view lie above the
 * view, so a reader scrolling up meets the next ones before reaching the top,
 * half a view at a time. Following the newest with a whole view more than
 * that above, the rows above it are dropped (the gap between the two keeps one
 * from undoing the other).
 */
export function fit(m: Measured): Fit {
  if (m.viewPx <= 0) return m.start > 0 ? { kind: 'all' } : { kind: 'keep' };
  const margin = marginPx(m.viewPx);
  const filled = margin + Math.round(m.viewPx / 2);
  if (m.start > 0 && m.scrollTop < margin) {
    const rowPx = m.drawnRows > 0 && m.drawnPx > 0 ? Math.max(1, m.drawnPx / m.drawnRows) : ROW_PX;
    return { kind: 'more', rows: Math.max(1, Math.ceil((filled - m.scrollTop) / rowPx)) };
  }
  if (m.following && m.scrollTop > filled + m.viewPx) return { kind: 'fewer', abovePx: m.scrollTop - filled };
  return { kind: 'keep' };
}
