// Every moderation packet leaves through the composer's refusal path
// (session/outgoing.ts): while the room is not connected nothing leaves and
// the room says so, a refused packet becomes "Not sent: …" in the room, and
// "Comando enviado" confirms only a packet handed to the connection. What the
// server answers (or refuses) shows in the room as any room text.
import { t } from '../../i18n';
import { notify } from '../../notify/notify';
import { sendWhenConnected } from '../../session/outgoing';

/** Sends `packet` on the room; `then` runs, after the confirmation, once it was handed over. */
export function sendRoomCommand(roomId: string, packet: string, then?: () => void): void {
  if (!sendWhenConnected({ roomId, peer: null }, [packet])) return;
  void notify(t('admin.sent'), { type: 'success' });
  then?.();
}
