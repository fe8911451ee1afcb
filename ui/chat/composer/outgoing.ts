// Handing packets to the room's connection so that nothing vanishes in
// silence: a packet the connection refuses becomes a notice in the room.
import { addNotice } from '../../state/publicChatStore';
import { connectionPoolStore } from '../../state/connectionPoolStore';

export const NOT_CONNECTED_NOTICE = 'Not connected: your message was not sent';
export const notSentNotice = (reason: string) => `Not sent: ${reason}`;

/**
 * Sends the packets in order, without waiting in between. However many of
 * them are refused, the room gets one notice per call.
 */
export function sendPackets(roomId: string, packets: readonly string[]): void {
  let reported = false;
  const onRefused = (reason: string) => {
    if (reported) return;
    reported = true;
    addNotice(roomId, notSentNotice(reason));
  };
  const { sendMessage } = connectionPoolStore.getState();
  for (const packet of packets) sendMessage({ id: roomId, packet, onRefused });
}
