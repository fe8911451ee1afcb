// Notices inside the window: every `notify` shows one, whatever the desktop
// offers. At most three are on screen, the rest wait in order; a notice
// identical to one shown or waiting is merged into it with a count.
// Information goes away after a few seconds, errors stay until dismissed.
import { type StoreApi } from 'zustand/vanilla';
import { createStore } from '../state/guardedStores';

export type ToastKind = 'info' | 'success' | 'error';

/** A button on the notice (for example "Deshacer"); pressing it runs `run` and dismisses the notice. */
export interface ToastAction {
  label: string;
  run(): void;
}

export interface ToastInput {
  text: string;
  title: string;
  kind?: ToastKind;
  action?: ToastAction;
  /** How long it stays, in ms; errors default to staying until dismissed (null). */
  duration?: number | null;
}

export interface Toast {
  id: number;
  text: string;
  title: string;
  kind: ToastKind;
  action?: ToastAction;
  /** How many identical notices this one stands for. */
  count: number;
  duration: number | null;
}

export interface ToastQueue {
  shown: readonly Toast[];
  waiting: readonly Toast[];
}

export const MAX_SHOWN = 3;
/** Waiting notices kept; past it the oldest waiting one is dropped, so a flood of notices stays bounded. */
export const MAX_WAITING = 30;
export const INFO_DURATION_MS = 5_000;

export const emptyQueue: ToastQueue = Object.freeze({ shown: Object.freeze([]), waiting: Object.freeze([]) });

export function durationFor(input: Pick<ToastInput, 'kind' | 'duration'>): number | null {
  if (input.duration !== undefined) return input.duration;
  return input.kind === 'error' ? null : INFO_DURATION_MS;
}

/** Identical: same kind, title and text, and neither carries an action (each action is its own). */
function sameNotice(toast: Toast, input: ToastInput, kind: ToastKind): boolean {
  return !toast.action && !input.action && toast.kind === kind && toast.title === input.title && toast.text === input.text;
}

export interface PushResult {
  queue: ToastQueue;
  /** The notice that now stands for the input (a new one, or the one it merged into). */
  toast: Toast;
  /** It merged into a notice on screen (whose timer starts again). */
  mergedShown: boolean;
}

/** Adds a notice: merged into an identical one, else shown when there is room, else waiting. */
export function pushToast(queue: ToastQueue, input: ToastInput, id: number): PushResult {
  const kind = input.kind ?? 'info';
  const shownIndex = queue.shown.findIndex((t) => sameNotice(t, input, kind));
  if (shownIndex >= 0) {
    const toast = { ...queue.shown[shownIndex], count: queue.shown[shownIndex].count + 1 };
    const shown = queue.shown.slice();
    shown[shownIndex] = toast;
    return { queue: { shown, waiting: queue.waiting }, toast, mergedShown: true };
  }
  const waitingIndex = queue.waiting.findIndex((t) => sameNotice(t, input, kind));
  if (waitingIndex >= 0) {
    const toast = { ...queue.waiting[waitingIndex], count: queue.waiting[waitingIndex].count + 1 };
    const waiting = queue.waiting.slice();
    waiting[waitingIndex] = toast;
    return { queue: { shown: queue.shown, waiting }, toast, mergedShown: false };
  }
  const toast: Toast = { id, text: input.text, title: input.title, kind, count: 1, duration: durationFor({ ...input, kind }) };
  if (input.action) toast.action = input.action;
  if (queue.shown.length < MAX_SHOWN) return { queue: { shown: [...queue.shown, toast], waiting: queue.waiting }, toast, mergedShown: false };
  const waiting = [...queue.waiting, toast];
  if (waiting.length > MAX_WAITING) waiting.shift();
  return { queue: { shown: queue.shown, waiting }, toast, mergedShown: false };
}

/** Removes a notice (shown or waiting); the first waiting one takes a freed place. */
export function dismissToast(queue: ToastQueue, id: number): { queue: ToastQueue; promoted: Toast | null } {
  const shown = queue.shown.filter((t) => t.id !== id);
  const waiting = queue.waiting.filter((t) => t.id !== id);
  if (shown.length === queue.shown.length && waiting.length === queue.waiting.length) return { queue, promoted: null };
  if (shown.length < MAX_SHOWN && waiting.length > 0) {
    const promoted = waiting.shift()!;
    return { queue: { shown: [...shown, promoted], waiting }, promoted };
  }
  return { queue: { shown, waiting }, promoted: null };
}

export interface ToastTimers {
  set(callback: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const realTimers: ToastTimers = {
  set: (callback, ms) => setTimeout(callback, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export interface ToastCenter {
  store: StoreApi<ToastQueue>;
  /** Shows a notice and returns its id (the id of the notice it merged into, when identical). */
  show(input: ToastInput): number;
  dismiss(id: number): void;
  /** Presses the notice's action button: runs the action once and dismisses the notice. */
  act(id: number): void;
  /** While paused (pointer or focus on the notices) no notice times out; on resume each gets its full time again. */
  pause(paused: boolean): void;
  reset(): void;
}

/** The queue with its timers; the app uses the instance below. */
export function createToastCenter(timers: ToastTimers = realTimers): ToastCenter {
  const store = createStore<ToastQueue>()(() => emptyQueue);
  const handles = new Map<number, unknown>();
  let nextId = 1;
  let paused = false;

  const stopTimer = (id: number) => {
    if (!handles.has(id)) return;
    timers.clear(handles.get(id));
    handles.delete(id);
  };
  const startTimer = (toast: Toast) => {
    stopTimer(toast.id);
    if (toast.duration === null || paused) return;
    handles.set(
      toast.id,
      timers.set(() => {
        handles.delete(toast.id);
        dismiss(toast.id);
      }, toast.duration),
    );
  };
  const dismiss = (id: number) => {
    stopTimer(id);
    const { queue, promoted } = dismissToast(store.getState(), id);
    if (queue === store.getState()) return;
    store.setState(queue, true);
    if (promoted) startTimer(promoted);
  };

  return {
    store,
    show(input) {
      const before = store.getState();
      const { queue, toast, mergedShown } = pushToast(before, input, nextId);
      if (toast.id === nextId) nextId += 1;
      store.setState(queue, true);
      if (mergedShown || queue.shown.some((t) => t.id === toast.id && !handles.has(t.id))) startTimer(toast);
      return toast.id;
    },
    dismiss,
    act(id) {
      const toast = store.getState().shown.find((t) => t.id === id);
      dismiss(id);
      try {
        toast?.action?.run();
      } catch (error) {
        console.error('[toasts] action failed', error);
      }
    },
    pause(value) {
      if (paused === value) return;
      paused = value;
      if (paused) {
        for (const id of [...handles.keys()]) stopTimer(id);
      } else {
        for (const toast of store.getState().shown) startTimer(toast);
      }
    },
    reset() {
      for (const id of [...handles.keys()]) stopTimer(id);
      paused = false;
      store.setState(emptyQueue, true);
    },
  };
}

export const toasts = createToastCenter();

/** Shows a notice inside the window; returns its id (for `dismissToast`). */
export function showToast(input: ToastInput): number {
  return toasts.show(input);
}

export function hideToast(id: number): void {
  toasts.dismiss(id);
}
