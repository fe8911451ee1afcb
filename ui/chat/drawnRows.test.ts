import { describe, expect, it } from 'vitest';
import { appendCapped } from '../state/media/blockAssembly';
import type { Message } from '../state/types';
import { MESSAGE_LIMIT } from '../state/types';
import { drawnFrom, firstDrawn, firstEstimate, fit, marginPx, newest, type Measured } from './drawnRows';
import { buildRows } from './readingBack';

// A room's lines the way the store keeps them (stamped with seq, oldest dropped past 150).
function lines(from: number, to: number): Message[] {
  let list: Message[] = [];
  for (let n = 1; n <= to; n++) list = appendCapped(list, { id: `m${n}`, type: 'PUBLICMESSAGE', user: 'ana', text: `línea ${n}` });
  return list.filter((m) => (m.seq ?? 0) >= from);
}

describe('the first drawn row', () => {
  const rows = buildRows(lines(1, 40), { unreadAfterSaid: 30 });

  it('is found by its key, wherever the rows moved', () => {
    const drawn = newest(rows, 10)!;
    expect(rows.slice(firstDrawn(rows, drawn)).map((r) => r.key)).toHaveLength(10);
    // Lines arrive below and the oldest are dropped: the same row stays first.
    const later = buildRows(lines(6, 50), { unreadAfterSaid: 30 });
    expect(later[firstDrawn(later, drawn)].key).toBe(drawn.key);
  });

  it.each([
    { name: 'every row asked for', count: 41, all: true },
    { name: 'more rows than there are', count: 500, all: true },
    { name: 'nothing measured yet (no window)', count: firstEstimate(0), all: true },
    { name: 'a suffix', count: 5, all: false },
  ])('$name → every row: $all', ({ count, all }) => {
    expect(newest(rows, count) === null).toBe(all);
  });

  it('the divider as first drawn row keeps its line below for a fallback', () => {
    const at = rows.findIndex((r) => r.kind === 'divider');
    const drawn = drawnFrom(rows, at)!;
    expect(drawn).toEqual({ key: 'divider', seq: 31, count: rows.length - at });
  });

  it.each([
    // The store dropped the first drawn line: draw from the first line after it.
    { name: 'line dropped, later ones kept', drawn: { key: 'gone', seq: 12, count: 31 }, first: 'm12' },
    // A held list gave way to the store's newer lines: the oldest of those.
    { name: 'every line after it dropped too', drawn: { key: 'gone', seq: 3, count: 40 }, first: 'm10' },
    // A flood replaced every drawn line: as many of the newest as were drawn, not the whole store.
    { name: 'all drawn lines gone in a flood', drawn: { key: 'gone', seq: 3, count: 5 }, first: 'm36' },
    { name: 'nothing to go by', drawn: { key: 'gone', seq: 0, count: 40 }, first: 'm10' },
    { name: 'past the newest', drawn: { key: 'gone', seq: 99, count: 40 }, first: 'm10' },
  ])('a key no longer among the rows: $name → from $first', ({ drawn, first }) => {
    const kept = buildRows(lines(10, 40), { unreadAfterSaid: null });
    expect(kept[firstDrawn(kept, drawn)].key).toBe(first);
  });

  it('a full room drawn from its newest lines never draws all 150 on entering', () => {
    const full = buildRows(lines(1, MESSAGE_LIMIT + 20), { unreadAfterSaid: null });
    expect(full).toHaveLength(MESSAGE_LIMIT);
    const start = firstDrawn(full, newest(full, firstEstimate(800)));
    expect(full.length - start).toBe(42);
  });
});

describe('fitting what is drawn to the view', () => {
  const view = 800; // margin 200; filled: 200 + 400 above the view
  const base: Measured = { start: 40, viewPx: view, scrollTop: 900, drawnPx: 2400, drawnRows: 100, following: true };
  it.each<{ name: string; m: Partial<Measured>; expected: ReturnType<typeof fit> }>([
    { name: 'enough above the view', m: {}, expected: { kind: 'keep' } },
    // Short of the margin: rows (24 px each) up to a margin and half a view above the view.
    { name: 'following, too few drawn', m: { scrollTop: 120 }, expected: { kind: 'more', rows: 20 } },
    { name: 'scrolled up near the top', m: { scrollTop: 0, following: false }, expected: { kind: 'more', rows: 25 } },
    { name: 'just past the margin', m: { scrollTop: 200, following: false }, expected: { kind: 'keep' } },
    { name: 'at the top with every row drawn', m: { start: 0, scrollTop: 0, following: false }, expected: { kind: 'keep' } },
    // Following with a view too much above: drop what lies above the filled height.
    { name: 'following, far too much above', m: { scrollTop: 1500 }, expected: { kind: 'fewer', abovePx: 900 } },
    { name: 'held, far too much above: nothing moves', m: { scrollTop: 1500, following: false }, expected: { kind: 'keep' } },
    { name: 'just under the dropping point', m: { scrollTop: 1400 }, expected: { kind: 'keep' } },
    { name: 'not laid out (hidden, or no layout engine)', m: { viewPx: 0, scrollTop: 0 }, expected: { kind: 'all' } },
    { name: 'not laid out, every row drawn already', m: { viewPx: 0, start: 0 }, expected: { kind: 'keep' } },
    { name: 'nothing drawn to measure a row by', m: { scrollTop: 0, drawnPx: 0, drawnRows: 0 }, expected: { kind: 'more', rows: 25 } },
  ])('$name', ({ m, expected }) => {
    expect(fit({ ...base, ...m })).toEqual(expected);
  });

  it('adding rows and dropping them do not undo each other', () => {
    // After adding, a margin and half a view lie above the view: neither change is due.
    const filled = marginPx(view) + view / 2;
    expect(fit({ ...base, scrollTop: filled })).toEqual({ kind: 'keep' });
    // After dropping, the same.
    const dropped = fit({ ...base, scrollTop: filled + view + 1 });
    expect(dropped.kind).toBe('fewer');
    if (dropped.kind === 'fewer') expect(fit({ ...base, scrollTop: filled + view + 1 - dropped.abovePx })).toEqual({ kind: 'keep' });
  });

  it.each([
    { view: 100, margin: 160 },
    { view: 800, margin: 200 },
  ])('a view of $view px keeps $margin px above it', ({ view: v, margin }) => {
    expect(marginPx(v)).toBe(margin);
  });
});
