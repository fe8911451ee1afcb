import { useSyncExternalStore } from 'react';
import { subscribeWindowFocus, windowHasFocus } from './windowFocus';

/** Redraws when the window gains or loses the focus. */
export function useWindowFocus(): boolean {
  return useSyncExternalStore(subscribeWindowFocus, windowHasFocus, () => true);
}
