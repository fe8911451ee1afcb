// An item of a list is about to go (a room left, a card deleted) while the
// keyboard's focus is inside it. The browser would drop the focus to the page
// and the next Tab would start from the top; the same control of the next
// item (else the previous one) takes it instead.

/**
 * `items` finds every item of the list in the page, `control` the control
 * inside one; `fallback` (a selector or an element) takes the focus when the
 * item was the last one.
 */
export function passFocusOn(item: Element | null, items: string, control: string, fallback?: string | HTMLElement | null): void {
  const focused = document.activeElement;
  if (!item || !(focused instanceof HTMLElement) || !item.contains(focused)) return;
  const all = Array.from(document.querySelectorAll(items));
  const at = all.indexOf(item);
  const neighbour = at < 0 ? undefined : (all[at + 1] ?? all[at - 1]);
  const last = typeof fallback === 'string' ? document.querySelector<HTMLElement>(fallback) : fallback;
  const next = neighbour ? neighbour.querySelector<HTMLElement>(control) : last?.isConnected ? last : null;
  next?.focus();
}
