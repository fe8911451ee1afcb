// Each joined room's connection has one home: the transport its room session
// chose when it started (the host's socket, or one of the page's own). The
// transport opens, writes to and closes it; everything else reaches it by
// room identifier (connectionPoolStore is the facade screens call).
import { registerRoomPart } from '../state/rooms/roomParts';
import type { RoomTransport } from './transport';

const transports = new Map<string, RoomTransport>();

/** The session of room `id` took `transport` as the room's connection. */
export function attachConnection(id: string, transport: RoomTransport): void {
  transports.set(id, transport);
}

/** The session ended: its transport is no longer the room's connection (a newer one stays). */
export function detachConnection(id: string, transport: RoomTransport): void {
  if (transports.get(id) === transport) transports.delete(id);
}

/** The room's connection, if a session has one for it. */
export function connectionOf(id: string): RoomTransport | undefined {
  return transports.get(id);
}

/** The rooms that have a connection, in the order their sessions started. */
export function roomsWithConnection(): string[] {
  return [...transports.keys()];
}

registerRoomPart({
  reset: () => {
    for (const transport of transports.values()) transport.close();
    transports.clear();
  },
});
