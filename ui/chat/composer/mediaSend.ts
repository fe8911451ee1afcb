// Voice clips and pictures going out: the transfer's form follows the room's
// server (pieces, one packet or nothing), packets go in order through the
// room's connection, and a private conversation keeps its own copy.
import { mediaPayload, planMediaTransfer, type MediaKind } from '../../protocol/media';
import { addNotice } from '../../state/publicChatStore';
import { notify } from '../../notify/notify';
import { openChatroomsStore } from '../../state/openChatroomsStore';
import { preferences } from '../../state/preferences';
import { privateChatStore } from '../../state/privateChatStore';
import { isRoomConnected } from '../../state/roomStatusStore';
import { sendPackets } from './outgoing';
import type { ComposerTarget } from './target';

export const MEDIA_NOT_DELIVERABLE: Readonly<Record<MediaKind, string>> = Object.freeze({
  audio: 'Esta sala no admite audios en esta conversación; el audio no se envió.',
  scribble: 'Esta sala no admite imágenes en esta conversación; la imagen no se envió.',
});

export const mediaNotConnectedNotice = (kind: MediaKind) =>
  `Not connected: your ${kind === 'audio' ? 'voice clip' : 'picture'} was not sent`;

export type MediaOutcome = 'sent' | 'empty' | 'noRoom' | 'notConnected' | 'notDeliverable';

/**
 * Sends one clip (its whole data URL) or picture (its data URL as the picker
 * gave it) to `target`. Whatever cannot go is said: a room notice when the
 * connection is down, an error notification when the room cannot carry it.
 */
export async function sendMedia(kind: MediaKind, dataUrl: string, target: ComposerTarget): Promise<MediaOutcome> {
  const room = openChatroomsStore.getState().openChatrooms.find((r) => r.id === target.roomId);
  if (!room) return 'noRoom';
  if (!isRoomConnected(room.id)) {
    addNotice(room.id, mediaNotConnectedNotice(kind));
    return 'notConnected';
  }
  const ownName = preferences.getState().username;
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
  sendPackets(room.id, plan.packets);
  if (plan.localCopy && target.peer) {
    privateChatStore.getState().addMessage({ id: room.id, userId: target.peer.userId, ...plan.localCopy });
  }
  return 'sent';
}
