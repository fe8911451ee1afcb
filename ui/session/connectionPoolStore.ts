// Opening, writing to and closing each room's connection. Inside the desktop
// host the host owns the sockets and this store only forwards commands; in an
// ordinary browser it opens WebSockets itself and keeps them in `pool`. The
// choice is made on every call, and no action waits for the host.
import { create } from 'zustand';
import { invoke, isHost } from '../host/bridge';
import { registerRoomPart } from '../state/rooms/roomParts';

export interface ConnectionPoolState {
  /** Browser sockets by room identifier; empty inside the host. */
  pool: Record<string, WebSocket>;
  newConnection(args: { url: string; id: string }): void;
  /**
   * Hands a packet to the room's connection. `onRefused` hears why a packet
   * could not be handed over (the host's refusal text, or the same wording
   * for a browser socket that is missing or not open); without it a refusal
   * is only logged.
   */
  sendMessage(args: { id: string; packet: string; onRefused?: (reason: string) => void }): void;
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

/** The host's wording for a room without a connection, used for browser sockets too. */
export function noConnection(id: string): string {
  return `No hay conexión activa con id '${id}'`;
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
  sendMessage: ({ id, packet, onRefused }) => {
    const refused = (reason: string) => {
      if (onRefused) onRefused(reason);
      else console.debug('[connectionPool] not sent:', reason);
    };
    if (isHost()) {
      invoke('ws_send', { connectionId: id, message: packet }).catch((error: unknown) => {
        refused(error instanceof Error ? error.message : String(error));
      });
      return;
    }
    const socket = get().pool[id];
    if (!socket || socket.readyState !== OPEN) {
      refused(noConnection(id));
      return;
    }
    try {
      socket.send(packet);
    } catch (error) {
      // the socket also reports the failure through its own events
      refused(`Error enviando mensaje: ${error instanceof Error ? error.message : String(error)}`);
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

registerRoomPart({
  reset: () => {
    for (const socket of Object.values(connectionPoolStore.getState().pool)) closeSocket(socket);
    connectionPoolStore.setState({ pool: {} });
  },
});
