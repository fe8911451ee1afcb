// The latest value of a prop or callback, for handlers, timers and clean-ups
// that must not restart whenever it changes. React forbids writing a ref
// while rendering, so the ref takes the value once the render is committed,
// before any handler or effect of that render can run.
import { useLayoutEffect, useRef, type RefObject } from 'react';

export function useLatest<T>(value: T): RefObject<T> {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}
