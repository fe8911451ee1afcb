// What the history keeps of a line a list took in, and how a kept line is
// drawn again: pure rules, no stores.
import { stripFormatting } from '../protocol/formatting';
import { roomIdOf } from '../state/rooms/roomIdentity';
import type { Message } from '../state/types';
import type { HistoryLine, NewHistoryLine } from '../host/historyApi';

/** A room's identity in the history: the one identity of the room, "address:port". */
export function roomKey(room: { ip: string; port: number }): string {
  return roomIdOf(room.ip, room.port);
}

export interface LineContext {
  room: { ip: string; port: number; name: string };
  /** The conversation partner, for a private conversation's lines. */
  peer?: string;
  ownName: string;
  time: number;
}

const GIF_DATA = /^(data:image\/gif|R0lGOD)/;

/** Markers kept instead of pictures, GIFs and clips (never their bytes). */
export const MEDIA_MARKERS = { picture: '[imagen]', gif: '[GIF]', clip: '[audio]' } as const;

/**
 * The line to keep, or null for what the history does not keep (joins,
 * parts, notices of the room or of the program).
 */
export function toHistoryLine(message: Message, context: LineContext): NewHistoryLine | null {
  const base = {
    room: roomKey(context.room),
    roomName: context.room.name,
    peer: context.peer ?? '',
    // The host takes whole milliseconds only: one fractional time would cost the whole batch.
    time: Math.trunc(context.time),
  };
  const make = (kind: NewHistoryLine['kind'], sender: string, text: string): NewHistoryLine => ({
    ...base,
    kind,
    sender,
    outgoing: sender !== '' && sender === context.ownName,
    text,
    plain: stripFormatting(text),
  });
  if (context.peer !== undefined) {
    // A conversation's own notices ("User offline") have no sender.
    if (message.user === '') return null;
    switch (message.type) {
      case 'PRIVATEMESSAGE':
        return make('private', message.user, message.text);
      case 'PRIVATESCRIBBLEMESSAGE':
        return make('private', message.user, MEDIA_MARKERS.picture);
      case 'PRIVATEAUDIOMESSAGE':
        return make('private', message.user, MEDIA_MARKERS.clip);
      default:
        return null;
    }
  }
  switch (message.type) {
    case 'PUBLICMESSAGE':
      return message.user === '' ? null : make('public', message.user, message.text);
    case 'SERVERMESSAGE': {
      if (!message.emote) return null;
      // An emote's text is "<name> <action>".
      const space = message.text.indexOf(' ');
      const sender = space < 0 ? message.text : message.text.slice(0, space);
      return make('emote', sender, space < 0 ? '' : message.text.slice(space + 1));
    }
    case 'SCRIBBLEMESSAGE':
      return make('public', message.user, GIF_DATA.test(message.text) ? MEDIA_MARKERS.gif : MEDIA_MARKERS.picture);
    case 'AUDIOMESSAGE':
      return make('public', message.user, MEDIA_MARKERS.clip);
    default:
      return null;
  }
}

/** A kept line as a list draws it (the same items as live lines). */
export function toMessage(line: HistoryLine): Message {
  const id = `history-${line.id}`;
  switch (line.kind) {
    case 'emote':
      return { id, type: 'SERVERMESSAGE', user: '', text: `${line.sender} ${line.text}`, emote: true };
    case 'private':
      return { id, type: 'PRIVATEMESSAGE', user: line.sender, text: line.text };
    default:
      return { id, type: 'PUBLICMESSAGE', user: line.sender, text: line.text };
  }
}

/** The date of a divider or a result, in Spanish ("14 de diciembre de 2026"). */
export function historyDate(time: number): string {
  return new Date(time).toLocaleDateString('es-ES', { day: 'numeric', month: 'long', year: 'numeric' });
}

export function historyTime(time: number): string {
  return new Date(time).toLocaleString('es-ES', {
    day: 'numeric',
    month: 'short',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
  });
}

/** Text cut into plain and highlighted pieces by [start, end) ranges. */
export function highlightPieces(text: string, ranges: ReadonlyArray<ReadonlyArray<number>>): Array<{ text: string; hit: boolean }> {
  const pieces: Array<{ text: string; hit: boolean }> = [];
  let at = 0;
  for (const [start = 0, end = 0] of [...ranges].sort((a, b) => (a[0] ?? 0) - (b[0] ?? 0))) {
    const s = Math.max(at, Math.min(start, text.length));
    const e = Math.max(s, Math.min(end, text.length));
    if (s > at) pieces.push({ text: text.slice(at, s), hit: false });
    if (e > s) pieces.push({ text: text.slice(s, e), hit: true });
    at = e;
  }
  if (at < text.length) pieces.push({ text: text.slice(at), hit: false });
  return pieces;
}
