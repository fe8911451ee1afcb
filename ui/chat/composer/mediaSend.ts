// Voice clips and pictures going out: the transfer's form follows the room's
// server (pieces, one packet or nothing), packets go in order through the
// room's connection, and a private conversation keeps its own copy. What
// could not leave is kept for another try (failedMedia.ts).
import { textTable } from '../../i18n';
import { mediaPayload, planMediaTransfer, type MediaKind } from '../../protocol/media';
import { notify } from '../../notify/notify';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { privateChatStore } from '../../state/lines/privateChatStore';
import { isRoomConnected } from '../../state/rooms/connectionStatus';
import { failedMediaStore } from '../../state/media/unsentMedia';
import { noticeIn, sendPackets } from '../../session/outgoing';
import { ownNameIn } from '../../state/rooms/loginNames';
import type { ComposerTarget } from './target';

export const MEDIA_NOT_DELIVERABLE: Readonly<Record<MediaKind, string>> = textTable({
  audio: 'composer.notDeliverable.audio',
  scribble: 'composer.notDeliverable.scribble',
});

export const mediaNotConnectedNotice = (kind: MediaKind) => `Not connected: your ${kind === 'audio' ? 'voice clip' : 'picture'} was not sent`;

export type MediaOutcome = 'sent' | 'empty' | 'noRoom' | 'notConnected' | 'notDeliverable';

/**
 * Sends one clip (its whole data URL) or picture (its data URL as the picker
 * gave it) to `target`. Whatever cannot go is said: a notice in the
 * conversation when the connection is down or refuses the transfer (the clip
 * or picture is then kept for another try), an error notification when the
 * room cannot carry it at all.
 */
export async function sendMedia(kind: MediaKind, dataUrl: string, target: ComposerTarget): Promise<MediaOutcome> {
  const room = openChatroomsStore.getState().openChatrooms.find((r) => r.id === target.roomId);
  if (!room) return 'noRoom';
  const keep = () => failedMediaStore.getState().keep({ kind, dataUrl, target });
  if (!isRoomConnected(room.id)) {
    noticeIn(target, mediaNotConnectedNotice(kind));
    keep();
    return 'notConnected';
  }
  // The name this room knows us by (a new nickname reaches it only at its next login).
  const ownName = ownNameIn(room.id);
  const plan = await planMediaTransfer({
    kind,
    dataUrl,
    room,
    ownName,
    conversation: target.peer ? { kind: 'private', peerName: target.peer.username } : { kind: 'public' },
  });
  if (plan.form === 'none') {
    if (mediaPayload(kind, dataUrl) === '') return 'empty';
    void notify(MEDIA_NOT_DELIVERABLE[kind], { type: 'error' });
    return 'notDeliverable';
  }
  sendPackets(target, plan.packets, keep);
  if (plan.localCopy && target.peer) {
    privateChatStore.getState().addMessage({ id: room.id, userId: target.peer.userId, ...plan.localCopy });
  }
  return 'sent';
}

/** "Reintentar" on a kept clip or picture: it goes again (and is kept again if it still cannot). */
export async function retryFailedMedia(id: number): Promise<MediaOutcome | 'gone'> {
  const item = failedMediaStore.getState().remove(id);
  if (!item) return 'gone';
  return sendMedia(item.kind, item.dataUrl, item.target);
}
