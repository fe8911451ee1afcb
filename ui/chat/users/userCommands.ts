// The user card's commands: a packet for the room (ignore, unignore, buzz or a
// room command), through the same refusal path as the composer. "Comando
// enviado" confirms a packet handed to the room's connection; when the room is
// not connected nothing leaves and the room says so, and a refusal that comes
// later is a notice in the room.
import { t } from '../../i18n';
import { notify } from '../../notify/notify';
import { sendWhenConnected } from '../../session/outgoing';
import { PacketBuilder } from '../../state/profile/packetBuilder';

export type CardCommand = 'buzz' | 'ignore' | 'unignore' | 'kick' | 'ban';

export function sendUserCommand(roomId: string, nickname: string, word: CardCommand): void {
  if (sendWhenConnected({ roomId, peer: null }, [PacketBuilder.userCommand(nickname, word)])) {
    void notify(t('users.commandSent'), { type: 'success' });
  }
}

/** How long "Zumbido" stays off after a buzz. */
export const BUZZ_COOLDOWN_MS = 3_000;
