// The one way the interface reaches the native host. Inside the desktop
// program the host injects `window.velmora` into the top frame; in an ordinary
// browser it is absent and callers take their browser-only path. Command and
// event names and their payloads come from the bridge contract
// (host/bridge/contract.json, generated into ./bridgeContract.ts).
import {
  REFUSAL_KINDS,
  type BridgeCommand,
  type BridgeEvent,
  type CommandArgs,
  type CommandResult,
  type EventPayload,
  type RefusalKind,
} from './bridgeContract';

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

/**
 * A refused host command: the host's text as the message, and the kind of
 * refusal when the host names one the contract lists. The page decides by
 * `kind`; the text is the host's, for logs and for refusals it has no kind for.
 */
export class HostRefusal extends Error {
  readonly kind: RefusalKind | null;

  constructor(message: string, kind: RefusalKind | null) {
    super(message);
    this.name = 'HostRefusal';
    this.kind = kind;
  }
}

const isRefusalKind = (kind: unknown): kind is RefusalKind => typeof kind === 'string' && (REFUSAL_KINDS as readonly string[]).includes(kind);

/** Whatever a host call rejected with, as a HostRefusal (an unknown kind counts as none). */
export function asHostRefusal(error: unknown): HostRefusal {
  if (error instanceof HostRefusal) return error;
  const message = error instanceof Error ? error.message : String(error);
  const kind = error !== null && typeof error === 'object' && 'kind' in error ? error.kind : null;
  return new HostRefusal(message, isRefusalKind(kind) ? kind : null);
}

/** The kind of a refusal, or null for any other failure. */
export function refusalKind(error: unknown): RefusalKind | null {
  return error instanceof HostRefusal ? error.kind : null;
}

/** Calls a host command; rejects with a HostRefusal (the host's text and its kind). */
export const invoke: Invoke = (command, ...args) => {
  const b = bridge();
  if (!b) return Promise.reject(new HostRefusal('host not available', null));
  return b.invoke<CommandResult<typeof command>>(command, args[0] ?? {}).catch((error: unknown) => {
    throw asHostRefusal(error);
  });
};

/** Subscribes to a host event; resolves to a function that unsubscribes. */
export const listen: Listen = (event, handler) => {
  const b = bridge();
  if (!b) return Promise.resolve(() => {});
  return b.listen(event, handler);
};
