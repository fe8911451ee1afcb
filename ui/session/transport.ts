// How a room session reaches its room: through the desktop host (the host
// owns the socket and reports on it) or through a WebSocket of the page's own.
// Either way the session sees the same few calls.
import type { ConnectionStatus } from '../state/rooms/connectionStatus';

/** The session as a transport drives it. */
export interface SessionLink {
  readonly id: string;
  readonly status: ConnectionStatus;
  readonly stopped: boolean;
  /** Records the room's connection state (the status store and `status`). */
  record(status: ConnectionStatus): void;
  /** Adds a notice to the room's lines. */
  notice(text: string): void;
  /** Sends LOGIN and says so in the room. */
  login(): void;
  /** Hands a received frame to the room. */
  receive(frame: string): void;
  /** Opens the connection again (at most once per latch period), reporting `status`. */
  reconnect(status: ConnectionStatus): void;
}

/** One room's connection as seen from the page: it opens, writes to and closes it. */
/**
 * Why a packet was not handed over: the room has no open connection (told
 * apart by kind, the host's or the page's own), or another failure with the
 * text it came with.
 */
export type SendRefusal = { kind: 'no_connection' } | { kind: null; reason: string };

export const NO_CONNECTION: SendRefusal = { kind: 'no_connection' };

export interface RoomTransport {
  /** Begins following the connection's reports. */
  start(): void;
  /** Opens the connection to `url` (the session closes an earlier one first). */
  open(url: string): void;
  /** Hands one packet to the connection; `refused` hears why it could not (now or later). */
  send(packet: string, refused: (refusal: SendRefusal) => void): void;
  /** Closes the connection; what it still reports is no longer followed as a loss. */
  close(): void;
  /** The session has just (re)opened the connection. */
  opening(status: ConnectionStatus): void;
  /** The open connection is about to be replaced on purpose (a new login): its end is no loss. */
  replacing(): void;
  /** Stops following it: timers and subscriptions go. */
  stop(): void;
}

export const NOTICES = {
  connecting: 'Connecting',
  loggingIn: 'Logging in',
  unableToConnect: 'Unable to connect',
  connectionLost: 'Connection lost',
  reconnecting: 'Connection lost, reconnecting...',
} as const;
