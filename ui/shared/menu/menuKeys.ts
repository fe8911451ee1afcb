// Which item a key moves to in an open menu: the arrows step and wrap, Home
// and End jump to the ends.

export type MenuStep = 'next' | 'previous' | 'first' | 'last';

/** What the arrow, Home and End keys do in an open menu. */
export const MENU_KEYS: Readonly<Record<string, MenuStep>> = Object.freeze({
  ArrowDown: 'next',
  ArrowUp: 'previous',
  Home: 'first',
  End: 'last',
});

/** The item a key moves to from `current` (-1: none has the focus), wrapping at both ends; -1 for an empty menu. */
export function nextMenuItem(current: number, count: number, step: MenuStep): number {
  if (count <= 0) return -1;
  if (step === 'first') return 0;
  if (step === 'last') return count - 1;
  if (step === 'next') return (current + 1) % count;
  return current <= 0 ? count - 1 : current - 1;
}

/** The keys that open an element's context menu from the keyboard. */
export function opensContextMenu(event: { key: string; shiftKey: boolean }): boolean {
  return event.key === 'ContextMenu' || (event.shiftKey && event.key === 'F10');
}

/** Where a menu of `size` opened at `point` goes so it stays inside the `view` (8 px margin). */
export function placeMenu(
  point: { x: number; y: number },
  size: { width: number; height: number },
  view: { width: number; height: number },
): { left: number; top: number } {
  const margin = 8;
  const clamp = (at: number, extent: number, room: number) => Math.max(margin, Math.min(at, room - extent - margin));
  return { left: clamp(point.x, size.width, view.width), top: clamp(point.y, size.height, view.height) };
}
