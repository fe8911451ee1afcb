// Store notifications paced to the screen's frames, for views that redraw a
// lot (a busy room's message list). The first change after a quiet frame is
// passed on at once, so a line of a quiet room shows without delay; changes
// that follow before the next animation frame are gathered and passed on
// once, in that frame. A room that delivers several bursts per frame then
// costs one redraw per frame instead of one per burst, and the page keeps
// time between frames to take the next bursts and answer the host.

export interface FrameClock {
  request(callback: () => void): number;
  cancel(handle: number): void;
}

/** Animation frames where the page has them; otherwise a 16 ms timer. */
export const animationFrames: FrameClock =
  typeof requestAnimationFrame === 'function'
    ? { request: (cb) => requestAnimationFrame(cb), cancel: (h) => cancelAnimationFrame(h) }
    : { request: (cb) => setTimeout(cb, 16) as unknown as number, cancel: (h) => clearTimeout(h) };

/**
 * Subscribes `notify` through `subscribe`, at most once per frame after the
 * first change. Returns the unsubscribe function (it also drops a gathered
 * change that has not been passed on).
 */
export function pacedSubscription(
  subscribe: (listener: () => void) => () => void,
  notify: () => void,
  clock: FrameClock = animationFrames,
): () => void {
  let handle: number | null = null;
  let changed = false;
  const onFrame = () => {
    if (!changed) {
      handle = null;
      return;
    }
    changed = false;
    handle = clock.request(onFrame);
    notify();
  };
  const unsubscribe = subscribe(() => {
    if (handle !== null) {
      changed = true;
      return;
    }
    handle = clock.request(onFrame);
    notify();
  });
  return () => {
    unsubscribe();
    if (handle !== null) clock.cancel(handle);
    handle = null;
    changed = false;
  };
}
