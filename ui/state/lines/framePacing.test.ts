import { describe, expect, it, vi } from 'vitest';
import { pacedSubscription, type FrameClock } from './framePacing';

/** A store stand-in and a frame clock the test advances by hand. */
function fixture() {
  const listeners = new Set<() => void>();
  const subscribe = (l: () => void) => {
    listeners.add(l);
    return () => listeners.delete(l);
  };
  const change = () => listeners.forEach((l) => l());
  let next = 1;
  const due = new Map<number, () => void>();
  const clock: FrameClock = {
    request: (cb) => {
      due.set(next, cb);
      return next++;
    },
    cancel: (h) => due.delete(h),
  };
  const frame = () => {
    const callbacks = [...due.values()];
    due.clear();
    callbacks.forEach((cb) => cb());
  };
  const notify = vi.fn();
  const stop = pacedSubscription(subscribe, notify, clock);
  return { change, frame, notify, stop, listeners, due };
}

describe('pacedSubscription', () => {
  it('passes the first change on at once and gathers the rest of the frame into one', () => {
    const f = fixture();
    f.change();
    expect(f.notify).toHaveBeenCalledTimes(1);
    for (let i = 0; i < 50; i++) f.change();
    expect(f.notify).toHaveBeenCalledTimes(1);
    f.frame();
    expect(f.notify).toHaveBeenCalledTimes(2);
    // A frame without changes ends the pacing: the next change is passed on at once.
    f.frame();
    expect(f.due.size).toBe(0);
    f.change();
    expect(f.notify).toHaveBeenCalledTimes(3);
  });

  it('keeps one notification per frame while changes keep coming', () => {
    const f = fixture();
    for (let frame = 0; frame < 10; frame++) {
      for (let i = 0; i < 5; i++) f.change();
      f.frame();
    }
    // The first change at once, then one per frame.
    expect(f.notify).toHaveBeenCalledTimes(11);
  });

  it('unsubscribing drops a gathered change and the pending frame', () => {
    const f = fixture();
    f.change();
    f.change();
    f.stop();
    expect(f.listeners.size).toBe(0);
    expect(f.due.size).toBe(0);
    f.frame();
    expect(f.notify).toHaveBeenCalledTimes(1);
  });
});
