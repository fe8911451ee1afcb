// What a room may put into the stores, checked where it enters: each packet's
// fields are bounded by kind before its handler runs. A room (or anyone in
// it) can send frames of up to 2 MiB; without these bounds a nickname or a
// line of a megabyte would be kept, drawn and searched on every redraw.
import { cutName, cutText } from '../protocol/cutText';

/** Longest texts kept, in code points. */
export const TEXT_LIMITS = Object.freeze({
  name: 64,
  personalMessage: 256,
  roomName: 120,
  topic: 512,
  line: 4000,
});

/** Largest avatar or user picture, in characters of its data address. */
export const MAX_USER_PICTURE_CHARS = 256 * 1024;

const USER_PICTURE = /^data:image\/(?:png|jpeg|gif|webp);base64,[A-Za-z0-9+/]*={0,2}$/;

/**
 * A user picture as the room sent it, after the usual normalisation: kept only
 * when it is a PNG, JPEG, GIF or WebP data address of at most 256 KiB; null
 * otherwise. (What its header declares is checked where it is drawn.)
 */
export function boundUserPicture(picture: string): string | null {
  return picture.length <= MAX_USER_PICTURE_CHARS && USER_PICTURE.test(picture) ? picture : null;
}

/** How a field of a packet is bounded. */
export type FieldKind = 'name' | 'personalMessage' | 'line' | 'roomName' | 'short';

/**
 * The fields each keyword carries that hold text, by position. Pictures are
 * checked by their handlers (they also normalise them); media pieces by the
 * assembly budget.
 */
export const PACKET_FIELDS: Readonly<Record<string, readonly (FieldKind | null)[]>> = Object.freeze({
  USERLIST: ['name'],
  USERINFO: ['name', 'personalMessage'],
  JOIN: ['name'],
  JOININFO: ['name', 'personalMessage'],
  PART: ['name'],
  UPDATE: ['name'],
  PUBLIC: ['name', 'line'],
  EMOTE: ['name', 'line'],
  PM: ['name', 'line'],
  OFFLINE: ['name'],
  NOSUCH: ['line'],
  SOCKET_MESSAGE: ['line'],
  PERSMSG: ['name', 'personalMessage'],
  AVATAR: ['name'],
  BUZZ: ['name'],
  REDIRECT: [null, null, 'roomName'],
  SERVER_INFO: ['short'],
  AUDIO_HEAD: ['name'],
  SCRIBBLE_HEAD: ['name'],
  SCRIBBLE_GIF: ['name', 'line'],
  PM_AUDIO_HEAD: ['name'],
  PM_AUDIO_BLOCK: ['name'],
  PM_SCRIBBLE_HEAD: ['name'],
  PM_SCRIBBLE_BLOCK: ['name'],
});

/** Longest server software text kept. */
const SHORT_LIMIT = 120;

function bound(kind: FieldKind, text: string): string {
  switch (kind) {
    case 'name':
      return cutName(text, TEXT_LIMITS.name);
    case 'personalMessage':
      return cutText(text, TEXT_LIMITS.personalMessage);
    case 'line':
      return cutText(text, TEXT_LIMITS.line);
    case 'roomName':
      return cutText(text, TEXT_LIMITS.roomName);
    case 'short':
      return cutText(text, SHORT_LIMIT);
  }
}

/** The packet's fields with every text field bounded; the same array when nothing was cut. */
export function boundFields(keyword: string, fields: string[]): string[] {
  const kinds = PACKET_FIELDS[keyword];
  if (kinds === undefined) return fields;
  let out = fields;
  for (let i = 0; i < kinds.length && i < fields.length; i++) {
    const kind = kinds[i];
    if (kind === null) continue;
    const cut = bound(kind, fields[i]);
    if (cut === fields[i]) continue;
    if (out === fields) out = fields.slice();
    out[i] = cut;
  }
  return out;
}
