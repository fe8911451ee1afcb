// Remembers whether the last start got through. The marker is set when the
// page starts and cleared once a frame has been on screen for a while, or
// when the window is closed while a frame is on screen (a quick quit after a
// good start is a clean exit). A marker found at start means the last start
// failed: this start then enters no rooms until the person asks.
//
// In the desktop program the host keeps the marker (only it knows whether
// the program ended normally); in a browser, local storage does, and the
// page's own "pagehide" is the clean exit.
import { invoke as hostInvoke, isHost } from '../host/bridge';
import { defaultStorage } from '../state/storage/persistStorage';
import { STORAGE_KEYS } from '../state/storage/storageKeys';

/** How long a frame must have been drawn for the start to count as good. */
export const FRAME_LASTED_MS = 10_000;

/** Where the marker lives. */
export interface MarkerKeeper {
  /** Whether the run before left the marker; sets it for this run. */
  begin(): boolean | Promise<boolean>;
  frameOnScreen(onScreen: boolean): void;
  /** The frame lasted: this start was good. */
  lasted(): void;
}

/** The marker in local storage; `watchPageClosing` makes "pagehide" the clean exit. */
export function storageKeeper(storage: Storage | undefined = defaultStorage()): MarkerKeeper & { pageClosing(): void } {
  let onScreen = false;
  const write = (value: string | null) => {
    try {
      if (value === null) storage?.removeItem(STORAGE_KEYS.startMarker);
      else storage?.setItem(STORAGE_KEYS.startMarker, value);
    } catch {
      // A storage that refuses writes cannot remember a failed start either.
    }
  };
  return {
    begin() {
      let left: boolean;
      try {
        left = storage?.getItem(STORAGE_KEYS.startMarker) != null;
      } catch {
        left = false;
      }
      write(new Date().toISOString());
      return left;
    },
    frameOnScreen(value) {
      onScreen = value;
    },
    lasted: () => write(null),
    pageClosing() {
      if (onScreen) write(null);
    },
  };
}

type StartInvoke = (command: 'start:begin' | 'start:frame' | 'start:lasted', args?: Record<string, unknown>) => Promise<unknown>;

/** The host's marker. */
export function hostKeeper(invoke: StartInvoke = hostInvoke as StartInvoke): MarkerKeeper {
  const quietly = (call: Promise<unknown>) => void call.catch((error: unknown) => console.error('[start] the host did not take it', error));
  return {
    begin: () =>
      invoke('start:begin').then(
        (answer) => (answer as { last_start_failed?: unknown } | null)?.last_start_failed === true,
        (error: unknown) => {
          console.error('[start] the host could not say how the last start went', error);
          return false;
        },
      ),
    frameOnScreen: (onScreen) => quietly(invoke('start:frame', { on_screen: onScreen })),
    lasted: () => quietly(invoke('start:lasted')),
  };
}

export interface StartMarker {
  /**
   * Whether the start before this one failed: decided at the first call of
   * the page (later calls give the same answer); a value when already known,
   * else a promise.
   */
  lastStartFailed(): boolean | Promise<boolean>;
  /** A frame is on screen; returns the function to call when it goes away. */
  frameDrawn(): () => void;
}

export function createStartMarker(
  keeper: MarkerKeeper,
  timers: { setTimeout: typeof setTimeout; clearTimeout: typeof clearTimeout } = globalThis,
): StartMarker {
  let answer: boolean | Promise<boolean> | null = null;
  let framesOnScreen = 0;
  const begin = () => {
    if (answer === null) {
      const first = keeper.begin();
      answer = first;
      if (typeof first !== 'boolean') void first.then((known) => (answer = known));
    }
    return answer;
  };
  return {
    lastStartFailed: begin,
    frameDrawn() {
      begin();
      if (framesOnScreen++ === 0) keeper.frameOnScreen(true);
      const timer = timers.setTimeout(() => keeper.lasted(), FRAME_LASTED_MS);
      let gone = false;
      return () => {
        if (gone) return;
        gone = true;
        timers.clearTimeout(timer);
        if (--framesOnScreen === 0) keeper.frameOnScreen(false);
      };
    },
  };
}

// Chosen at first use: the host's bridge is there by then if there is a host.
let windowMarker: StartMarker | null = null;
let windowPageKeeper: ReturnType<typeof storageKeeper> | null = null;
function theWindowMarker(): StartMarker {
  if (!windowMarker) {
    windowPageKeeper = isHost() ? null : storageKeeper();
    windowMarker = createStartMarker(windowPageKeeper ?? hostKeeper());
  }
  return windowMarker;
}

/** The window's marker. */
export const startMarker: StartMarker = {
  lastStartFailed: () => theWindowMarker().lastStartFailed(),
  frameDrawn: () => theWindowMarker().frameDrawn(),
};

/** In a browser, a window closed with a frame on screen is a clean exit; returns the stop function. */
export function watchPageClosing(): () => void {
  const closing = () => windowPageKeeper?.pageClosing();
  window.addEventListener('pagehide', closing);
  return () => window.removeEventListener('pagehide', closing);
}
