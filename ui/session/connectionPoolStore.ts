// Opening, writing to and closing each room's connection, as the screens and
// the rest of the page reach it. The connection itself lives with the room's
// transport (roomConnections.ts); this store only hands each call to it, and
// no action waits for the host.
import { create } from '../state/guardedStores';
import { connectionOf, noConnection } from './roomConnections';

export interface ConnectionPoolState {
  newConnection(args: { url: string; id: string }): void;
  /**
   * Hands a packet to the room's connection. `onRefused` hears why a packet
   * could not be handed over (the host's refusal text, or the same wording
   * for a room without a connection); without it a refusal is only logged.
   */
  sendMessage(args: { id: string; packet: string; onRefused?: (reason: string) => void }): void;
  closeConnection(args: { id: string }): void;
}

export const connectionPoolStore = create<ConnectionPoolState>()(() => ({
  newConnection: ({ url, id }) => connectionOf(id)?.open(url),
  sendMessage: ({ id, packet, onRefused }) => {
    const refused = onRefused ?? ((reason: string) => console.debug('[connectionPool] not sent:', reason));
    const connection = connectionOf(id);
    if (connection) connection.send(packet, refused);
    else refused(noConnection(id));
  },
  closeConnection: ({ id }) => connectionOf(id)?.close(),
}));
