// Frame splitting and building on the server side. Clients send a few packet
// kinds in the plain form (the body is free text to the end of the frame);
// everything else, and everything this server sends, is length-prefixed with
// lengths in UTF-16 code units (JavaScript string lengths).

/** Keywords whose client packets use the plain form. */
export const PLAIN_KEYWORDS = new Set(['PUBLIC', 'EMOTE', 'COMMAND', 'LAG', 'PING']);

/**
 * Splits a frame a client sent: the plain-form kinds give their whole body as
 * one field; the others are length-prefixed (see parseIncoming).
 */
export function parseFrame(frame) {
  if (typeof frame !== 'string') return null;
  const first = frame.indexOf(':');
  if (first < 0) return null;
  const keyword = frame.slice(0, first);
  if (PLAIN_KEYWORDS.has(keyword)) return { keyword, fields: [frame.slice(first + 1)] };
  return parseIncoming(frame);
}

/**
 * Splits a length-prefixed frame (every frame a room sends): keyword before
 * the first colon, lengths up to the second, fields cut by length. Never
 * throws; null when there is no colon.
 */
export function parseIncoming(frame) {
  if (typeof frame !== 'string') return null;
  const first = frame.indexOf(':');
  if (first < 0) return null;
  const keyword = frame.slice(0, first);
  const second = frame.indexOf(':', first + 1);
  if (second < 0) return { keyword, fields: [] };
  const entries = frame.slice(first + 1, second).split(',');
  const fields = [];
  let position = second + 1;
  for (const entry of entries) {
    const length = parseInt(entry, 10);
    const next = Math.min(frame.length, position + (length > 0 ? length : 0));
    fields.push(frame.slice(position, next));
    position = next;
  }
  return { keyword, fields };
}

/** A length-prefixed packet; with no fields, just "KEYWORD:". */
export function packet(keyword, ...fields) {
  if (fields.length === 0) return `${keyword}:`;
  const texts = fields.map((f) => String(f ?? ''));
  return `${keyword}:${texts.map((t) => t.length).join(',')}:${texts.join('')}`;
}

const ROMAN = { I: 1, V: 5, X: 10, L: 50, C: 100, D: 500, M: 1000 };

/** Value of an upper-case Roman numeral; 0 for empty, NaN for anything else. */
export function romanValue(text) {
  if (!text) return 0;
  let sum = 0;
  let right = 0;
  for (let i = text.length - 1; i >= 0; i--) {
    const value = ROMAN[text[i]];
    if (value === undefined) return NaN;
    sum += value < right ? -value : value;
    right = value;
  }
  return sum;
}

/** Drops control characters (formatting codes included) and trims. */
export function plainText(text) {
  return String(text ?? '').replace(/[\u0000-\u001F\u007F-\u009F]/g, '').trim();
}
