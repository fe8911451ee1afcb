// A store selection redrawn at most once per animation frame after its first
// change (state/lines/framePacing.ts): for the message lists, which a busy room
// changes many times per frame. Only changes of the selection itself count: a
// line in another room asks for no frame here.
import { useCallback, useLayoutEffect, useRef, useSyncExternalStore } from 'react';
import type { StoreApi } from 'zustand';
import { pacedSubscription } from '../state/lines/framePacing';

export function usePacedSelector<S, T>(store: Pick<StoreApi<S>, 'subscribe' | 'getState'>, selector: (state: S) => T): T {
  const current = useRef(selector);
  useLayoutEffect(() => {
    current.current = selector;
  });
  const subscribe = useCallback(
    (notify: () => void) => {
      let last = current.current(store.getState());
      const selectionChanges = (listener: () => void) =>
        store.subscribe(() => {
          const next = current.current(store.getState());
          if (Object.is(next, last)) return;
          last = next;
          listener();
        });
      return pacedSubscription(selectionChanges, notify);
    },
    [store],
  );
  return useSyncExternalStore(subscribe, () => selector(store.getState()));
}
