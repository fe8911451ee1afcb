// Rooms advertised inside server and announce texts, in the form
//   Chatroom: [name](address,port)
// A backtracking regular expression needs quadratic time on texts that repeat
// the opening many times (and emotes, which are server texts, come from other
// users), so the form is read by hand in one pass.
import { isDottedIPv4 } from '../config/seedForm.mjs';
import { roomIdOf } from '../state/rooms/roomIdentity';
import type { DirectoryRecord } from '../state/rooms/roomDirectory';

export interface RoomLink {
  name: string;
  address: string;
  /** The digits as they stand in the text. */
  port: string;
}

const OPENING = 'Chatroom: [';

function isDigit(c: string): boolean {
  return c >= '0' && c <= '9';
}

/** The first room link form in the text, whatever its address, or null. */
export function findRoomLinkForm(text: string): RoomLink | null {
  // Openings are tried left to right, so every position searched from only
  // grows: the next "]", the next ")" or "," and the end of the digits after a
  // comma are each found once and reused, which keeps the whole search linear.
  let close = -1;
  let delimiter = -1;
  let comma = -1;
  let digitsEnd = -1;
  let from = 0;
  for (;;) {
    const start = text.indexOf(OPENING, from);
    if (start < 0) return null;
    const nameStart = start + OPENING.length;
    if (close < nameStart) close = text.indexOf(']', nameStart);
    if (close < 0) return null;
    from = start + 1;
    if (close === nameStart || text[close + 1] !== '(') continue;
    const addressStart = close + 2;
    if (delimiter < addressStart) delimiter = findDelimiter(text, addressStart);
    if (delimiter === addressStart || text[delimiter] !== ',') continue;
    if (comma !== delimiter) {
      comma = delimiter;
      digitsEnd = comma + 1;
      while (digitsEnd < text.length && isDigit(text[digitsEnd])) digitsEnd++;
    }
    if (digitsEnd === comma + 1 || text[digitsEnd] !== ')') continue;
    return {
      name: text.slice(nameStart, close),
      address: text.slice(addressStart, delimiter),
      port: text.slice(comma + 1, digitsEnd),
    };
  }
}

/** Position of the first ")" or "," at or after `from`, or the length. */
function findDelimiter(text: string, from: number): number {
  for (let i = from; i < text.length; i++) if (text[i] === ')' || text[i] === ',') return i;
  return text.length;
}

/** The room link the text holds: the first form, when its address is a dotted IPv4 address. */
export function findRoomLink(text: string): RoomLink | null {
  const link = findRoomLinkForm(text);
  return link && isDottedIPv4(link.address) ? link : null;
}

/**
 * Longest room name saved from a link (UTF-16 units). Room names announced by
 * servers are far shorter; a link's name is whatever a stranger typed between
 * brackets, and it lands in local storage and on every room card.
 */
export const MAX_SAVED_ROOM_NAME = 120;

/** The first `max` units of `text`, without cutting a surrogate pair in half. */
export function truncateUnits(text: string, max: number): string {
  if (text.length <= max) return text;
  const end = /[\uD800-\uDBFF]/.test(text[max - 1]) ? max - 1 : max;
  return text.slice(0, end);
}

/** The directory record that saving an advertised room stores. */
export function savedRoomRecord(link: RoomLink, now: Date = new Date()): DirectoryRecord {
  const ip = link.address.trim();
  const port = link.port.trim();
  return {
    id: roomIdOf(ip, port),
    name: truncateUnits(link.name, MAX_SAVED_ROOM_NAME),
    ip: link.address,
    port: Number.parseInt(port, 10),
    users: 0,
    lastUpdate: now.toISOString(),
    server: `${link.address}:${link.port}`,
  };
}
