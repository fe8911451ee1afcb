// The one way the interface reaches the native host. Inside the desktop
// program the host injects `window.velmora` into the top frame; in an ordinary
// browser it is absent and callers take their browser-only path.

export type Unlisten = () => void;

export interface HostBridge {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    velmora?: HostBridge;
  }
}

function bridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.velmora;
}

/** True when the page runs inside the desktop host. Asked per call, never cached. */
export function isHost(): boolean {
  return bridge() !== undefined;
}

/** Calls a host command; rejects with the host's error text as the Error's message. */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const b = bridge();
  if (!b) return Promise.reject(new Error('host not available'));
  return b.invoke<T>(command, args);
}

/** Subscribes to a host event; resolves to a function that unsubscribes. */
export function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const b = bridge();
  if (!b) return Promise.resolve(() => {});
  return b.listen<T>(event, handler);
}
