// Opening, writing to and closing each room's connection, as the screens and
// the rest of the page reach it. The connection itself lives with the room's
// transport (roomConnections.ts); this store only hands each call to it, and
// no action waits for the host.
import { create } from '../state/guardedStores';
import { connectionOf } from './roomConnections';
import { NO_CONNECTION, type SendRefusal } from './transport';

export interface ConnectionPoolState {
  newConnection(args: { url: string; id: string }): void;
  /**
   * Hands a packet to the room's connection. `onRefused` hears why a packet
   * could not be handed over (no open connection, told apart by kind, or
   * another failure's text); without it a refusal is only logged.
   */
  sendMessage(args: { id: string; packet: string; onRefused?: (refusal: SendRefusal) => void }): void;
  closeConnection(args: { id: string }): void;
}

export const connectionPoolStore = create<ConnectionPoolState>()(() => ({
  newConnection: ({ url, id }) => connectionOf(id)?.open(url),
  sendMessage: ({ id, packet, onRefused }) => {
    const refused = onRefused ?? ((refusal: SendRefusal) => console.debug('[connectionPool] not sent:', refusal));
    const connection = connectionOf(id);
    if (connection) connection.send(packet, refused);
    else refused(NO_CONNECTION);
  },
  closeConnection: ({ id }) => connectionOf(id)?.close(),
}));
