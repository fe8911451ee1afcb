// The window's keyboard shortcuts for moving between rooms and private
// conversations, as a pure table from a key press to an action, and the
// stepping rule they share. Applying an action to the stores is
// useShortcuts.ts's job.

export type ShortcutAction =
  /** Alt+1 … Alt+9: the joined room at that place of the rail (0-based). */
  | { kind: 'room'; index: number }
  /** Ctrl+PageUp / Ctrl+PageDown: the previous / next joined room. */
  | { kind: 'roomStep'; step: -1 | 1 }
  /** Ctrl+Tab / Ctrl+Shift+Tab: the next / previous tab of the room on screen. */
  | { kind: 'tabStep'; step: -1 | 1 };

/** The parts of a keydown event the table reads. */
export interface KeyPress {
  key: string;
  code: string;
  altKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
  isComposing: boolean;
  keyCode: number;
}

/** keyCode 229: a key handed to an input method (some engines leave isComposing unset). */
const IME_KEY_CODE = 229;

/** The action a key press asks for, or null (an input method composing owns every key). */
export function shortcutFor(press: KeyPress): ShortcutAction | null {
  if (press.isComposing || press.keyCode === IME_KEY_CODE || press.metaKey) return null;
  if (press.altKey && !press.ctrlKey && !press.shiftKey) {
    // The digit by its key position, so layouts whose digits need Shift work too.
    const digit = /^Digit([1-9])$/.exec(press.code)?.[1] ?? (/^[1-9]$/.test(press.key) ? press.key : null);
    return digit ? { kind: 'room', index: Number(digit) - 1 } : null;
  }
  if (press.ctrlKey && !press.altKey) {
    if (!press.shiftKey && press.key === 'PageUp') return { kind: 'roomStep', step: -1 };
    if (!press.shiftKey && press.key === 'PageDown') return { kind: 'roomStep', step: 1 };
    if (press.key === 'Tab') return { kind: 'tabStep', step: press.shiftKey ? -1 : 1 };
  }
  return null;
}

/**
 * One step through `length` places from `current` (-1: none of them), going
 * round at both ends; null when there is nowhere to go.
 */
export function stepAround(current: number, length: number, step: -1 | 1): number | null {
  if (length <= 0) return null;
  if (current < 0 || current >= length) return step === 1 ? 0 : length - 1;
  return (current + step + length) % length;
}
