// The one way the interface reaches the native host. Inside the desktop
// program the host injects `window.velmora` into the top frame; in an ordinary
// browser it is absent and callers take their browser-only path. Command and
// event names and their payloads come from the bridge contract
// (host/bridge/contract.json, generated into ./bridgeContract.ts).
import type { BridgeCommand, BridgeEvent, CommandArgs, CommandResult, EventPayload } from './bridgeContract';

export type * from './bridgeContract';

export type Unlisten = () => void;

/** What the host injects; untyped, since the page cannot trust its shape. */
export interface HostBridge {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    velmora?: HostBridge;
  }
}

/** The arguments of `command`, which may be left out when it takes none. */
export type ArgsOf<C extends BridgeCommand> = Record<string, never> extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];

export type Invoke = <C extends BridgeCommand>(command: C, ...args: ArgsOf<C>) => Promise<CommandResult<C>>;
export type Listen = <E extends BridgeEvent>(event: E, handler: (payload: EventPayload<E>) => void) => Promise<Unlisten>;

function bridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.velmora;
}

/** True when the page runs inside the desktop host. Asked per call, never cached. */
export function isHost(): boolean {
  return bridge() !== undefined;
}

/** Calls a host command; rejects with the host's error text as the Error's message. */
export const invoke: Invoke = (command, ...args) => {
  const b = bridge();
  if (!b) return Promise.reject(new Error('host not available'));
  return b.invoke(command, args[0] ?? {});
};

/** Subscribes to a host event; resolves to a function that unsubscribes. */
export const listen: Listen = (event, handler) => {
  const b = bridge();
  if (!b) return Promise.resolve(() => {});
  return b.listen(event, handler);
};
