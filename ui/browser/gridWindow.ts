// Which rows of the room grid are drawn: the rows in view and a few on each
// side, so a directory of thousands of rooms scrolls as lightly as one of ten.

/** Rows drawn above and below the view (keyboard focus moves into them first). */
export const OVERSCAN_ROWS = 3;

export interface GridWindow {
  /** Index of the first room drawn. */
  first: number;
  /** Index just past the last room drawn. */
  end: number;
  /** Space above the first drawn row, in px. */
  top: number;
  /** Height of all rows together, in px. */
  height: number;
}

/**
 * The rooms to draw for `count` rooms in `columns` columns, rows `rowHeight`
 * high with `gap` between them, seen from `scrollTop` through `viewHeight`.
 */
export function gridWindow(count: number, columns: number, rowHeight: number, gap: number, scrollTop: number, viewHeight: number): GridWindow {
  const rows = Math.ceil(count / columns);
  const stride = rowHeight + gap;
  const firstRow = Math.max(0, Math.floor(scrollTop / stride) - OVERSCAN_ROWS);
  const endRow = Math.min(rows, Math.ceil((scrollTop + viewHeight) / stride) + OVERSCAN_ROWS);
  return {
    first: firstRow * columns,
    end: Math.min(count, endRow * columns),
    top: firstRow * stride,
    height: Math.max(0, rows * stride - gap),
  };
}
