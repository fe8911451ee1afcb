// Whether the window has the keyboard focus, as the web view tells the page
// (the host window's active state reaches the page as focus and blur of the
// window). Notices choose between a toast and a desktop notification by it,
// and marks clear only while the person can be looking.
type Listener = () => void;

const listeners = new Set<Listener>();
let installed = false;

function changed(): void {
  for (const listener of [...listeners]) listener();
}

function install(): void {
  if (installed || typeof window === 'undefined') return;
  installed = true;
  window.addEventListener('focus', changed);
  window.addEventListener('blur', changed);
  document.addEventListener('visibilitychange', changed);
}

export function windowHasFocus(): boolean {
  if (typeof document === 'undefined') return false;
  return document.visibilityState !== 'hidden' && document.hasFocus();
}

/** Calls `listener` whenever the window gains or loses the focus; returns the unsubscribe function. */
export function subscribeWindowFocus(listener: Listener): () => void {
  install();
  listeners.add(listener);
  return () => listeners.delete(listener);
}
