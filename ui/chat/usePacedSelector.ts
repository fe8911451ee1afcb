// A store selection redrawn at most once per animation frame after its first
// change (state/lines/framePacing.ts): for the message lists, which a busy room
// changes many times per frame.
import { useCallback, useSyncExternalStore } from 'react';
import type { StoreApi } from 'zustand';
import { pacedSubscription } from '../state/lines/framePacing';

export function usePacedSelector<S, T>(store: Pick<StoreApi<S>, 'subscribe' | 'getState'>, selector: (state: S) => T): T {
  const subscribe = useCallback((notify: () => void) => pacedSubscription(store.subscribe, notify), [store]);
  return useSyncExternalStore(subscribe, () => selector(store.getState()));
}
