import { describe, expect, it } from 'vitest';
import { gridWindow, OVERSCAN_ROWS } from './gridWindow';

describe('gridWindow: only the rows in view, and a few around them, are drawn', () => {
  // 200 px rows, 16 px gap: a stride of 216 px.
  it.each([
    // count, columns, scrollTop, viewHeight → first, end, top, height
    [0, 3, 0, 800, { first: 0, end: 0, top: 0, height: 0 }],
    [5, 3, 0, 800, { first: 0, end: 5, top: 0, height: 2 * 216 - 16 }],
    [3000, 3, 0, 800, { first: 0, end: (4 + OVERSCAN_ROWS) * 3, top: 0, height: 1000 * 216 - 16 }],
    // In the middle: from three rows above the first visible one.
    [
      3000,
      3,
      216 * 500,
      800,
      { first: (500 - OVERSCAN_ROWS) * 3, end: (500 + 4 + OVERSCAN_ROWS) * 3, top: (500 - OVERSCAN_ROWS) * 216, height: 1000 * 216 - 16 },
    ],
    // At the end: the last row is drawn, nothing past it.
    [3000, 3, 1000 * 216 - 800, 800, { first: (996 - OVERSCAN_ROWS) * 3, end: 3000, top: (996 - OVERSCAN_ROWS) * 216, height: 1000 * 216 - 16 }],
    [3001, 2, 0, 400, { first: 0, end: (2 + OVERSCAN_ROWS) * 2, top: 0, height: 1501 * 216 - 16 }],
  ])('%i rooms in %i columns at %i px through %i px', (count, columns, scrollTop, viewHeight, expected) => {
    expect(gridWindow(count, columns, 200, 16, scrollTop, viewHeight)).toEqual(expected);
  });
});
