// The user card's commands: a packet for the room (ignore, unignore, buzz or a
// room command) and the confirmation "Comando enviado". The confirmation is
// shown even when the room's connection is down: the pool drops the packet
// silently and the card cannot know.
import { notify } from '../../notify/notify';
import { connectionPoolStore } from '../../session/connectionPoolStore';
import { PacketBuilder } from '../../state/profile/packetBuilder';

export type CardCommand = 'buzz' | 'ignore' | 'unignore' | 'kick' | 'ban';

export function sendUserCommand(roomId: string, nickname: string, word: CardCommand): void {
  connectionPoolStore.getState().sendMessage({ id: roomId, packet: PacketBuilder.userCommand(nickname, word) });
  void notify('Comando enviado', { type: 'success' });
}

/** How long "Zumbido" stays off after a buzz. */
export const BUZZ_COOLDOWN_MS = 3_000;
