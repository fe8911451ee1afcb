// Every store of the interface is made here. Zustand calls a store's
// listeners in a plain loop, so one that throws would stop the others and
// fall into whoever changed the store: a room session adding a line, the
// nickname loop telling each room in turn. Here each listener is guarded:
// one that throws is reported once, with its stack and the stack of the
// change that set it off, and the change, the other listeners and the caller
// all go on. `create` and `createStore` take what zustand's take.
import { create as zustandCreate } from 'zustand';
import { createStore as zustandCreateStore, type StateCreator, type StoreApi } from 'zustand/vanilla';
import { reportError } from '../host/errorReports';

/**
 * `listener` as a listener that never throws: its first failure is reported
 * (with `what`, and where the call came from), later ones are dropped quietly.
 */
export function guardListener<A extends unknown[]>(listener: (...args: A) => void, what: string): (...args: A) => void {
  let reported = false;
  return (...args: A) => {
    try {
      listener(...args);
    } catch (error) {
      if (reported) return;
      reported = true;
      reportError('listener', error, { during: what, trail: new Error().stack });
    }
  };
}

/** Makes every later subscription to `api` a guarded one. */
function guardSubscriptions<T>(api: StoreApi<T>): void {
  const subscribe = api.subscribe;
  api.subscribe = (listener) => subscribe(guardListener(listener, 'a store listener'));
}

function guarded<T>(initializer: StateCreator<T, [], []>): StateCreator<T, [], []> {
  return (set, get, api) => {
    guardSubscriptions(api);
    return initializer(set, get, api);
  };
}

type Initializer = StateCreator<unknown, [], []>;

/** zustand's `create`, with guarded listeners. */
export const create = ((initializer?: Initializer) =>
  initializer === undefined
    ? (later: Initializer) => zustandCreate(guarded(later))
    : zustandCreate(guarded(initializer))) as unknown as typeof zustandCreate;

/** zustand's vanilla `createStore`, with guarded listeners. */
export const createStore = ((initializer?: Initializer) =>
  initializer === undefined
    ? (later: Initializer) => zustandCreateStore(guarded(later))
    : zustandCreateStore(guarded(initializer))) as unknown as typeof zustandCreateStore;
