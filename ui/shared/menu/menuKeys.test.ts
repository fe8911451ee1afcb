import { describe, expect, it } from 'vitest';
import { nextMenuItem, opensContextMenu, placeMenu, type MenuStep } from './menuKeys';

describe('nextMenuItem', () => {
  const cases: [number, number, MenuStep, number][] = [
    [-1, 3, 'next', 0],
    [0, 3, 'next', 1],
    [2, 3, 'next', 0],
    [-1, 3, 'previous', 2],
    [0, 3, 'previous', 2],
    [2, 3, 'previous', 1],
    [1, 3, 'first', 0],
    [1, 3, 'last', 2],
    [0, 1, 'next', 0],
    [0, 1, 'previous', 0],
    [-1, 0, 'next', -1],
    [-1, 0, 'last', -1],
  ];
  it.each(cases)('from %i of %i, %s gives %i', (current, count, step, expected) => {
    expect(nextMenuItem(current, count, step)).toBe(expected);
  });
});

describe('opensContextMenu', () => {
  it.each([
    [{ key: 'ContextMenu', shiftKey: false }, true],
    [{ key: 'F10', shiftKey: true }, true],
    [{ key: 'F10', shiftKey: false }, false],
    [{ key: 'Enter', shiftKey: true }, false],
  ])('%o → %s', (event, expected) => expect(opensContextMenu(event)).toBe(expected));
});

describe('placeMenu', () => {
  const view = { width: 800, height: 600 };
  const size = { width: 200, height: 300 };
  it.each([
    ['inside', { x: 100, y: 100 }, { left: 100, top: 100 }],
    ['past the right edge', { x: 700, y: 100 }, { left: 592, top: 100 }],
    ['past the bottom', { x: 100, y: 500 }, { left: 100, top: 292 }],
    ['above and left of the view', { x: -50, y: -20 }, { left: 8, top: 8 }],
  ])('%s', (_, point, expected) => expect(placeMenu(point, size, view)).toEqual(expected));

  it('a menu taller than the view starts at the top margin', () => {
    expect(placeMenu({ x: 10, y: 300 }, { width: 100, height: 900 }, view).top).toBe(8);
  });
});
