// The one way a screen's packets reach a room, so that nothing vanishes in
// silence: a packet the connection refuses becomes a notice where the person
// wrote it (the room's list, or the private conversation on screen). The
// composer, the user card and the profile all send through here.
import { addNotice } from '../state/lines/publicChatStore';
import { connectionPoolStore } from './connectionPoolStore';
import { privateChatStore } from '../state/lines/privateChatStore';
import { isRoomConnected } from '../state/rooms/connectionStatus';
import type { SendRefusal } from './transport';

/** Where a packet was written from: a room's public list, or one of its private conversations. */
export interface OutgoingTarget {
  roomId: string;
  peer: { userId: string; username: string } | null;
}

export const NOT_CONNECTED_NOTICE = 'Not connected: your message was not sent';
export const notSentNotice = (reason: string) => `Not sent: ${reason}`;

/** The notice for a refused packet: the room's own words for no connection, else the failure's text. */
export const refusalNotice = (refusal: SendRefusal) => (refusal.kind === 'no_connection' ? NOT_CONNECTED_NOTICE : notSentNotice(refusal.reason));

/** A notice in the conversation written to: the room's list or the private one. */
export function noticeIn(target: OutgoingTarget, text: string): void {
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
 * False when a packet was refused at once (a page's socket that is not
 * open); the host's refusals come later.
 */
export function sendPackets(target: OutgoingTarget, packets: readonly string[], onRefused?: () => void): boolean {
  let reported = false;
  const refused = (refusal: SendRefusal) => {
    if (reported) return;
    reported = true;
    noticeIn(target, refusalNotice(refusal));
    onRefused?.();
  };
  const { sendMessage } = connectionPoolStore.getState();
  for (const packet of packets) sendMessage({ id: target.roomId, packet, onRefused: refused });
  return !reported;
}

/**
 * Sends the packets when the room is connected and logged in; otherwise
 * nothing leaves and the conversation says so. True when they were handed
 * to the connection and not refused at once (a later refusal still becomes
 * a notice).
 */
export function sendWhenConnected(target: OutgoingTarget, packets: readonly string[]): boolean {
  if (!isRoomConnected(target.roomId)) {
    noticeIn(target, NOT_CONNECTED_NOTICE);
    return false;
  }
  return sendPackets(target, packets);
}
