// The one place that decides whether room sessions start. Everything that
// must be true before any room connects is a named condition; while one is
// held, rooms wait, and the hold carries the reason they wait (for the log,
// the tests and any screen that wants to say it). Sessions start the moment
// the last hold is released.
//
// A condition is held by tokens: each `hold` returns its own release, and the
// condition stands while any of its holds is unreleased (a component mounted
// twice holds twice and releases twice).
import { createStore } from '../state/guardedStores';

/** Every condition of the gate, with what it waits for. Add new ones here. */
export const START_CONDITIONS = {
  /** The last start did not get as far as a frame that lasted: rooms are entered again only when the person asks. */
  lastStartFailed: 'last-start-failed',
  /** The stored connection settings (proxy or none) have not reached the host yet: no room may leave another way. */
  connectionSettings: 'connection-settings',
} as const;

export type StartCondition = (typeof START_CONDITIONS)[keyof typeof START_CONDITIONS];

export interface StartHold {
  condition: StartCondition;
  /** Why rooms wait, in a few words (English; for logs and tests). */
  reason: string;
}

interface HeldEntry extends StartHold {
  token: number;
}

interface GateState {
  holds: readonly HeldEntry[];
}

export interface StartGate {
  /** Holds `condition` until the returned function is called (calling it again does nothing). */
  hold(condition: StartCondition, reason: string): () => void;
  /** Releases every hold of `condition` (the person said go, whatever held it). */
  releaseAll(condition: StartCondition): void;
  isHeld(condition: StartCondition): boolean;
  isOpen(): boolean;
  /** Why rooms wait now: one entry per held condition, in the order they were first held. */
  waitingFor(): StartHold[];
  /** Runs `start` once, as soon as the gate is open (at once if it already is); returns the cancel. */
  whenOpen(start: () => void): () => void;
  /** Follows every change of the holds; returns the stop function. */
  subscribe(listener: () => void): () => void;
}

export function createStartGate(): StartGate {
  const store = createStore<GateState>(() => ({ holds: [] }));
  let nextToken = 1;

  const waitingFor = (): StartHold[] => {
    const seen = new Map<StartCondition, string>();
    for (const { condition, reason } of store.getState().holds) if (!seen.has(condition)) seen.set(condition, reason);
    return [...seen].map(([condition, reason]) => ({ condition, reason }));
  };
  const isOpen = () => store.getState().holds.length === 0;

  return {
    hold(condition, reason) {
      const token = nextToken++;
      store.setState((s) => ({ holds: [...s.holds, { condition, reason, token }] }));
      return () => {
        if (!store.getState().holds.some((h) => h.token === token)) return;
        store.setState((s) => ({ holds: s.holds.filter((h) => h.token !== token) }));
      };
    },
    releaseAll(condition) {
      if (!store.getState().holds.some((h) => h.condition === condition)) return;
      store.setState((s) => ({ holds: s.holds.filter((h) => h.condition !== condition) }));
    },
    isHeld: (condition) => store.getState().holds.some((h) => h.condition === condition),
    isOpen,
    waitingFor,
    whenOpen(start) {
      if (isOpen()) {
        start();
        return () => {};
      }
      const unsubscribe = store.subscribe(() => {
        if (!isOpen()) return;
        unsubscribe();
        start();
      });
      return unsubscribe;
    },
    subscribe: (listener) => store.subscribe(() => listener()),
  };
}

/** The window's gate. */
export const startGate = createStartGate();
