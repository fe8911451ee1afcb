// Sending a prepared picture: the comment first, as typed text, then the
// picture in pieces (or one packet, or not at all, as the room allows).
import { readAsDataUrl } from './dataUrl';
import { isRoomConnected } from '../../state/rooms/connectionStatus';
import { mediaNotConnectedNotice, sendMedia, type MediaOutcome } from './mediaSend';
import { noticeIn } from '../../session/outgoing';
import { submitText } from './submit';
import { currentTarget } from './target';

export async function sendPicture(file: Blob, comment: string): Promise<MediaOutcome | 'failed'> {
  const target = currentTarget();
  if (!target) return 'noRoom';
  if (!isRoomConnected(target.roomId)) {
    noticeIn(target, mediaNotConnectedNotice('scribble'));
    return 'notConnected';
  }
  // The comment goes even when the picture cannot (a private conversation on an older room).
  if (comment !== '') submitText(comment, { history: false, target });
  try {
    return await sendMedia('scribble', await readAsDataUrl(file), target);
  } catch (error) {
    console.error('Error enviando la imagen:', error);
    return 'failed';
  }
}
