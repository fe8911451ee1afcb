// Splitting received frames. A frame is "KEYWORD:" followed by either nothing
// usable or "len,len,...:" and the fields concatenated. Only the first two
// colons are looked for; fields are cut by length, so colons and commas inside
// fields are harmless. Nothing here throws, whatever the frame holds.
import { parsePort } from '../config/seedForm.mjs';

export interface AresPacket {
  /** Everything before the first colon, unchanged (matched case-sensitively later). */
  keyword: string;
  /** Exactly one entry per length listed in the frame; later fields may be empty. */
  fields: string[];
}

/**
 * Reads the length entry frame[from, to): leading blanks skipped, reading
 * stops at the first character that cannot continue a decimal integer (so a
 * fraction is cut toward zero); anything unreadable or negative counts as 0.
 * Plain digit runs, which is what servers send, are read in place; anything
 * else goes through parseInt, whose rules define the result.
 */
function readLength(frame: string, from: number, to: number): number {
  if (to - from <= 15) {
    let value = 0;
    let i = from;
    for (; i < to; i++) {
      const digit = frame.charCodeAt(i) - 48;
      if (digit < 0 || digit > 9) break;
      value = value * 10 + digit;
    }
    if (i === to) return value;
  }
  const value = parseInt(frame.slice(from, to), 10);
  return value > 0 ? value : 0;
}

const COMMA = 44;

/** Splits one frame into keyword and fields, or null when it is not a packet. */
export function parseAresPacket(frame: string): AresPacket | null {
  if (typeof frame !== 'string') return null;
  const first = frame.indexOf(':');
  if (first < 0) return null;
  const keyword = frame.slice(0, first);
  const second = frame.indexOf(':', first + 1);
  if (second < 0) return { keyword, fields: [] };

  // One field per comma-separated entry between the two colons, in an array
  // of exactly that size (a growing one would reserve room for 17).
  let count = 1;
  for (let i = first + 1; i < second; i++) if (frame.charCodeAt(i) === COMMA) count++;
  const fields: string[] = new Array<string>(count);
  const end = frame.length;
  let position = second + 1;
  let entry = first + 1;
  for (let i = entry, n = 0; i <= second; i++) {
    if (i < second && frame.charCodeAt(i) !== COMMA) continue;
    // min() keeps huge lengths from running past the payload.
    const next = Math.min(end, position + readLength(frame, entry, i));
    fields[n++] = frame.slice(position, next);
    position = next;
    entry = i + 1;
  }
  return { keyword, fields };
}

// Field readers used by the packet handlers.

/**
 * Level and block count: the value of the leading decimal digits after
 * optional blanks and an optional sign; undefined when there are none.
 */
export function readLeadingInteger(field: string | undefined): number | undefined {
  if (field === undefined) return undefined;
  const value = parseInt(field, 10);
  return Number.isNaN(value) ? undefined : value;
}

/**
 * REDIRECT port: the whole field (blanks around it allowed) as a decimal port
 * number from 1 to 65535, else undefined. Hex, exponents and out-of-range
 * values are refused: they cannot name a room to connect to.
 */
export function readPort(field: string | undefined): number | undefined {
  return field === undefined ? undefined : (parsePort(field.trim()) ?? undefined);
}

/** Web and mobile flags: set only when the field reads as the number 1. */
export function readFlag(field: string | undefined): boolean {
  if (field === undefined) return false;
  const trimmed = field.trim();
  return trimmed !== '' && Number(trimmed) === 1;
}
