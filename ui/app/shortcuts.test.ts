import { describe, expect, test } from 'vitest';
import { shortcutFor, stepAround, type KeyPress, type ShortcutAction } from './shortcuts';

const press = (over: Partial<KeyPress>): KeyPress => ({
  key: '',
  code: '',
  altKey: false,
  ctrlKey: false,
  shiftKey: false,
  metaKey: false,
  isComposing: false,
  keyCode: 0,
  ...over,
});

describe('shortcutFor', () => {
  const cases: [string, Partial<KeyPress>, ShortcutAction | null][] = [
    ['Alt+1', { key: '1', code: 'Digit1', altKey: true }, { kind: 'room', index: 0 }],
    ['Alt+9', { key: '9', code: 'Digit9', altKey: true }, { kind: 'room', index: 8 }],
    // AZERTY: the digit row gives "&" without Shift; the key position still counts.
    ['Alt+2 on a layout whose digits need Shift', { key: 'é', code: 'Digit2', altKey: true }, { kind: 'room', index: 1 }],
    ['Alt+0 is no room', { key: '0', code: 'Digit0', altKey: true }, null],
    ['Alt+Shift+1 is not Alt+1', { key: '!', code: 'Digit1', altKey: true, shiftKey: true }, null],
    ['Ctrl+Alt+1 (AltGr on some layouts) is not Alt+1', { key: '1', code: 'Digit1', altKey: true, ctrlKey: true }, null],
    ['a plain digit', { key: '1', code: 'Digit1' }, null],
    ['Ctrl+PageUp', { key: 'PageUp', ctrlKey: true }, { kind: 'roomStep', step: -1 }],
    ['Ctrl+PageDown', { key: 'PageDown', ctrlKey: true }, { kind: 'roomStep', step: 1 }],
    ['PageDown alone scrolls', { key: 'PageDown' }, null],
    ['Ctrl+Shift+PageDown', { key: 'PageDown', ctrlKey: true, shiftKey: true }, null],
    ['Ctrl+Tab', { key: 'Tab', ctrlKey: true }, { kind: 'tabStep', step: 1 }],
    ['Ctrl+Shift+Tab', { key: 'Tab', ctrlKey: true, shiftKey: true }, { kind: 'tabStep', step: -1 }],
    ['Tab alone moves the focus', { key: 'Tab' }, null],
    ['Super+1', { key: '1', code: 'Digit1', altKey: true, metaKey: true }, null],
    ['Alt+2 while an input method composes', { key: '2', code: 'Digit2', altKey: true, isComposing: true }, null],
    ['Ctrl+Tab handed to an input method (keyCode 229)', { key: 'Tab', ctrlKey: true, keyCode: 229 }, null],
    ['Ctrl+PageDown while composing', { key: 'PageDown', ctrlKey: true, isComposing: true }, null],
  ];
  test.each(cases)('%s', (_name, over, expected) => {
    expect(shortcutFor(press(over))).toEqual(expected);
  });
});

describe('stepAround', () => {
  const cases: [number, number, -1 | 1, number | null][] = [
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [-1, 3, 1, 0],
    [-1, 3, -1, 2],
    [5, 3, 1, 0],
    [0, 1, 1, 0],
    [-1, 0, 1, null],
  ];
  test.each(cases)('from %i of %i by %i gives %s', (current, length, step, expected) => {
    expect(stepAround(current, length, step)).toBe(expected);
  });
});
