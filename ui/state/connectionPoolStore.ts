// Opening, writing to and closing each room's connection. Inside the desktop
// host the host owns the sockets and this store only forwards commands; in an
// ordinary browser it opens WebSockets itself and keeps them in `pool`. The
// choice is made on every call, and no action waits for the host.
import { create } from 'zustand';
import { invoke, isHost } from '../host/bridge';

export interface ConnectionPoolState {
  /** Browser sockets by room identifier; empty inside the host. */
  pool: Record<string, WebSocket>;
  newConnection(args: { url: string; id: string }): void;
  sendMessage(args: { id: string; packet: string }): void;
  closeConnection(args: { id: string }): void;
}

// readyState values, spelled out so nothing depends on a global WebSocket class.
const CONNECTING = 0;
const OPEN = 1;

function closeSocket(socket: WebSocket): void {
  try {
    if (socket.readyState === CONNECTING || socket.readyState === OPEN) socket.close();
  } catch {
    // closing a socket that is already going away is fine
  }
}

function withoutKey(pool: Record<string, WebSocket>, id: string): Record<string, WebSocket> {
  const next = { ...pool };
  delete next[id];
  return next;
}

export const connectionPoolStore = create<ConnectionPoolState>()((set, get) => ({
  pool: {},
  newConnection: ({ url, id }) => {
    if (isHost()) {
      invoke('ws_connect', { connectionId: id, url }).catch((error: unknown) => {
        console.error('[connectionPool] ws_connect failed', error);
      });
      return;
    }
    const previous = get().pool[id];
    if (previous) closeSocket(previous);
    let socket: WebSocket;
    try {
      socket = new WebSocket(url);
    } catch (error) {
      console.error('[connectionPool] could not open', url, error);
      if (previous) set((s) => ({ pool: withoutKey(s.pool, id) }));
      return;
    }
    set((s) => ({ pool: { ...s.pool, [id]: socket } }));
  },
  sendMessage: ({ id, packet }) => {
    if (isHost()) {
      invoke('ws_send', { connectionId: id, message: packet }).catch(() => {});
      return;
    }
    const socket = get().pool[id];
    if (!socket || socket.readyState !== OPEN) return;
    try {
      socket.send(packet);
    } catch {
      // a socket that fails while writing reports it through its own events
    }
  },
  closeConnection: ({ id }) => {
    if (isHost()) {
      invoke('ws_disconnect', { connectionId: id }).catch(() => {});
      return;
    }
    const socket = get().pool[id];
    if (!socket) return;
    closeSocket(socket);
    set((s) => ({ pool: withoutKey(s.pool, id) }));
  },
}));
