import { describe, expect, it } from 'vitest';
import { appendCapped } from '../state/media/blockAssembly';
import type { Message, MessageType } from '../state/types';
import { MESSAGE_LIMIT } from '../state/types';
import {
  advanceHold,
  ARRIVALS_KEPT,
  buildRows,
  heldView,
  isAtBottom,
  newMessagesLabel,
  newSinceHold,
  omittedLabel,
  startHold,
  type ListRow,
} from './readingBack';

// A room list fed the way the store feeds it (appendCapped stamps and trims).
function room() {
  let list: Message[] = [];
  let n = 0;
  return {
    add(count = 1, type: MessageType = 'PUBLICMESSAGE') {
      for (let i = 0; i < count; i++) {
        n += 1;
        list = appendCapped(list, { id: `m${n}`, type, user: 'ana', text: `línea ${n}` });
      }
      return list;
    },
    get list() {
      return list;
    },
  };
}

const ids = (lines: readonly Message[]) => lines.map((m) => m.id);
const rowText = (rows: ListRow[]) => rows.map((r) => (r.kind === 'line' ? r.key : r.kind === 'omitted' ? `omitted:${r.count}` : 'divider'));

describe('follow or hold', () => {
  it.each([
    { name: 'at the very bottom', top: 600, height: 1000, client: 400, bottom: true },
    { name: 'within about one line', top: 570, height: 1000, client: 400, bottom: true },
    { name: 'two lines up', top: 540, height: 1000, client: 400, bottom: false },
    { name: 'list shorter than the view', top: 0, height: 300, client: 400, bottom: true },
    { name: 'at the top of a long list', top: 0, height: 5000, client: 400, bottom: false },
  ])('$name → at bottom: $bottom', ({ top, height, client, bottom }) => {
    expect(isAtBottom(top, height, client)).toBe(bottom);
  });
});

describe('a held list', () => {
  it('keeps what was shown while the store drops its oldest lines, and counts arrivals', () => {
    const r = room();
    r.add(MESSAGE_LIMIT);
    let hold = startHold(r.list);
    const shown = ids(r.list);
    r.add(40);
    r.add(3, 'JOINMESSAGE'); // notices arrive but are not "new messages"
    hold = advanceHold(hold, r.list);
    const view = heldView(hold, r.list);
    expect(ids(view.lines).slice(0, MESSAGE_LIMIT)).toEqual(shown);
    expect(view.lines).toHaveLength(MESSAGE_LIMIT + 43);
    expect(view.omitted).toBe(0);
    expect(newSinceHold(hold, r.list)).toBe(40);
    expect(advanceHold(hold, r.list)).toBe(hold); // nothing new: same hold
  });

  it(`keeps ${ARRIVALS_KEPT} arrivals, then the newest below a row counting what was left out`, () => {
    const r = room();
    r.add(10);
    let hold = startHold(r.list);
    // arrivals come in small bursts, as the list redraws once per frame
    for (let i = 0; i < ARRIVALS_KEPT + 500; i += 50) hold = advanceHold(hold, r.add(50));
    const view = heldView(hold, r.list);
    expect(view.lines[0].id).toBe('m1');
    expect(view.lines[10 + ARRIVALS_KEPT - 1].id).toBe(`m${10 + ARRIVALS_KEPT}`);
    expect(view.omittedAt).toBe(10 + ARRIVALS_KEPT);
    expect(view.omitted).toBe(500 - MESSAGE_LIMIT);
    expect(view.lines.at(-1)!.id).toBe(`m${10 + ARRIVALS_KEPT + 500}`);
    expect(view.lines).toHaveLength(10 + ARRIVALS_KEPT + MESSAGE_LIMIT);
    expect(rowText(buildRows(view.lines, { unreadAfterSaid: null, omitted: view.omitted, omittedAt: view.omittedAt }))[10 + ARRIVALS_KEPT]).toBe(
      `omitted:${500 - MESSAGE_LIMIT}`,
    );
  });

  it('stops keeping at a gap: a burst larger than the store between two redraws', () => {
    const r = room();
    r.add(5);
    let hold = startHold(r.list);
    hold = advanceHold(hold, r.add(MESSAGE_LIMIT + 20)); // 20 lines were never seen by the list
    const view = heldView(hold, r.list);
    expect(ids(view.lines.slice(0, 5))).toEqual(['m1', 'm2', 'm3', 'm4', 'm5']);
    expect(view.omitted).toBe(20);
    expect(view.lines).toHaveLength(5 + MESSAGE_LIMIT);
    expect(newSinceHold(hold, r.list)).toBe(MESSAGE_LIMIT + 20);
  });
});

describe('rows', () => {
  it.each([
    { name: 'no divider when nothing is unread', seen: 4, expected: ['m1', 'm2', 'm3', 'm4'] },
    { name: 'above the first unread line', seen: 2, expected: ['m1', 'm2', 'divider', 'm3', 'm4'] },
    { name: 'all unread: above the first', seen: 0, expected: ['divider', 'm1', 'm2', 'm3', 'm4'] },
    { name: 'no divider asked', seen: null, expected: ['m1', 'm2', 'm3', 'm4'] },
  ])('$name', ({ seen, expected }) => {
    const r = room();
    r.add(4);
    expect(rowText(buildRows(r.list, { unreadAfterSaid: seen }))).toEqual(expected);
  });

  it('puts the divider above the first line a person wrote, not above a notice before it', () => {
    const r = room();
    r.add(2);
    r.add(1, 'JOINMESSAGE');
    r.add(1);
    expect(rowText(buildRows(r.list, { unreadAfterSaid: 2 }))).toEqual(['m1', 'm2', 'm3', 'divider', 'm4']);
  });

  it.each([
    [1, '1 mensaje nuevo', '1 mensaje omitido'],
    [2, '2 mensajes nuevos', '2 mensajes omitidos'],
    [1500, '1500 mensajes nuevos', '1500 mensajes omitidos'],
  ])('labels for %i', (n, fresh, omitted) => {
    expect(newMessagesLabel(n)).toBe(fresh);
    expect(omittedLabel(n)).toBe(omitted);
  });
});
