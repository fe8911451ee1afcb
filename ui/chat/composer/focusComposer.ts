// Where the focus goes when a room or conversation comes on screen, or when
// the control that had it disappears: the input one writes in.

/** Puts the focus in the composer's input inside `within` (the whole page when not given). */
export function focusComposer(within: ParentNode | null = document): void {
  within?.querySelector<HTMLElement>('[data-testid="message-input"]')?.focus({ preventScroll: true });
}
