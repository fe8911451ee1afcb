// Handing packets to the room's connection so that nothing vanishes in
// silence: a packet the connection refuses becomes a notice where the person
// wrote it (the room's list, or the private conversation on screen).
import { addNotice } from '../../state/lines/publicChatStore';
import { connectionPoolStore } from '../../session/connectionPoolStore';
import { privateChatStore } from '../../state/lines/privateChatStore';
import type { ComposerTarget } from './target';

export const NOT_CONNECTED_NOTICE = 'Not connected: your message was not sent';
export const notSentNotice = (reason: string) => `Not sent: ${reason}`;

/** A notice in the conversation the composer wrote to: the room's list or the private one. */
export function noticeIn(target: ComposerTarget, text: string): void {
  if (target.peer) {
    privateChatStore.getState().addMessage({ id: target.roomId, userId: target.peer.userId, type: 'SERVERMESSAGE', user: '', text });
  } else {
    addNotice(target.roomId, text);
  }
}

/**
 * Sends the packets in order, without waiting in between. However many of
 * them are refused, the conversation gets one notice per call, and
 * `onRefused` (a transfer that must be kept for another try) runs once.
 */
export function sendPackets(target: ComposerTarget, packets: readonly string[], onRefused?: () => void): void {
  let reported = false;
  const refused = (reason: string) => {
    if (reported) return;
    reported = true;
    noticeIn(target, notSentNotice(reason));
    onRefused?.();
  };
  const { sendMessage } = connectionPoolStore.getState();
  for (const packet of packets) sendMessage({ id: target.roomId, packet, onRefused: refused });
}
