// Each list stamps its lines with two running counts as they are added, so a
// view can tell how many lines came since a moment even after the list has
// dropped its oldest: `seq` counts every line, `said` the lines a person
// wrote (text, emotes, clips, pictures), which are what unread marks count.
import type { Message } from '../types';

export function isSaid(message: Pick<Message, 'type' | 'emote'>): boolean {
  switch (message.type) {
    case 'PUBLICMESSAGE':
    case 'AUDIOMESSAGE':
    case 'SCRIBBLEMESSAGE':
    case 'PRIVATEMESSAGE':
    case 'PRIVATEAUDIOMESSAGE':
    case 'PRIVATESCRIBBLEMESSAGE':
      return true;
    case 'SERVERMESSAGE':
      return message.emote === true;
    default:
      return false;
  }
}

/** Stamps a line about to follow `previous` (the list's newest line, if any). */
export function stampAfter(previous: Message | undefined, message: Message): void {
  message.seq = (previous?.seq ?? 0) + 1;
  message.said = (previous?.said ?? 0) + (isSaid(message) ? 1 : 0);
}

/** Lines a person wrote in the list since it was made (0 for none or no list). */
export function lastSaid(list: readonly Message[] | undefined): number {
  return list && list.length > 0 ? (list[list.length - 1].said ?? 0) : 0;
}

export function lastSeq(list: readonly Message[] | undefined): number {
  return list && list.length > 0 ? (list[list.length - 1].seq ?? 0) : 0;
}
