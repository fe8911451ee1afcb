// Version data, identifiers and fonts shared by the stores, the protocol and
// the screens.
import { sha1 } from '@noble/hashes/legacy.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';
import { version } from '../../package.json';

/** The interface's version text, "v" + the version of the ui package. */
export const app_version_g = `v${version}`;

/** The client name sent in LOGIN (and in place of an empty personal message). */
export const CLIENT_NAME = `velmora web ${app_version_g}`;

/** Server software texts that the room browser marks as current. */
export const latestVelmoraServersVersions: readonly string[] = Object.freeze(['sb0t 5.43.5', 'lib0t 6.2.4', 'Corvale']);

export type GenericFamily = 'sans-serif' | 'serif' | 'monospace' | 'cursive';

export interface AppFont {
  readonly name: string;
  readonly generic: GenericFamily;
}

export const availableFonts: readonly AppFont[] = Object.freeze([
  { name: 'Inter', generic: 'sans-serif' },
  { name: 'Poppins', generic: 'sans-serif' },
  { name: 'Montserrat', generic: 'sans-serif' },
  { name: 'Nunito', generic: 'sans-serif' },
  { name: 'Roboto', generic: 'sans-serif' },
  { name: 'Playfair Display', generic: 'serif' },
  { name: 'Lora', generic: 'serif' },
  { name: 'Quicksand', generic: 'sans-serif' },
  { name: 'Fira Code', generic: 'monospace' },
  { name: 'Caveat', generic: 'cursive' },
  { name: 'Oswald', generic: 'sans-serif' },
  { name: 'Raleway', generic: 'sans-serif' },
  { name: 'Ubuntu', generic: 'sans-serif' },
  { name: 'Merriweather', generic: 'serif' },
  { name: 'Open Sans', generic: 'sans-serif' },
  { name: 'Lato', generic: 'sans-serif' },
  { name: 'Rubik', generic: 'sans-serif' },
  { name: 'Work Sans', generic: 'sans-serif' },
  { name: 'Pacifico', generic: 'cursive' },
  { name: 'Dancing Script', generic: 'cursive' },
] as const);

/** CSS font-family value for an interface font; unknown names fall back to Inter. */
export function getAppFontFamily(name: string): string {
  const font = availableFonts.find((f) => f.name === name) ?? availableFonts[0];
  return `"${font.name}", ${font.generic}`;
}

/** 32 upper-case hex digits. Only needs to be unlikely to repeat, not secret. */
export function randomGUID(): string {
  let out = '';
  for (let i = 0; i < 16; i++) {
    out += Math.floor(Math.random() * 256)
      .toString(16)
      .padStart(2, '0');
  }
  return out.toUpperCase();
}

/**
 * SHA-1 of the text's UTF-8 bytes as 40 lower-case hex digits. Synchronous on
 * purpose: it runs inside packet handlers, which must finish in frame order.
 */
export function encode(text: string): string {
  return bytesToHex(sha1(utf8ToBytes(text)));
}

// Message identifiers are made for every stored message, so they come from a
// pool: one random fill and one string per block of UUIDs, each identifier a
// slice of that string.
const UUID_BLOCK = 256;
const UUID_WIDTH = 36;
const HEX_CODES = Array.from('0123456789abcdef', (c) => c.charCodeAt(0));
const DASH = 45;
/** Where each of the 16 bytes goes in "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx". */
const BYTE_OFFSETS = [0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34];
let uuidBlock = '';
let uuidNext = UUID_BLOCK;

function fillRandom(bytes: Uint8Array): void {
  const c = globalThis.crypto;
  if (c && typeof c.getRandomValues === 'function') {
    c.getRandomValues(bytes);
    return;
  }
  for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
}

const asciiDecoder = new TextDecoder();

function refillUuids(): void {
  const bytes = new Uint8Array(16 * UUID_BLOCK);
  fillRandom(bytes);
  const chars = new Uint8Array(UUID_WIDTH * UUID_BLOCK);
  for (let k = 0; k < UUID_BLOCK; k++) {
    const from = k * 16;
    const at = k * UUID_WIDTH;
    bytes[from + 6] = (bytes[from + 6] & 0x0f) | 0x40; // version 4
    bytes[from + 8] = (bytes[from + 8] & 0x3f) | 0x80; // RFC 4122 variant
    chars[at + 8] = chars[at + 13] = chars[at + 18] = chars[at + 23] = DASH;
    for (let j = 0; j < 16; j++) {
      const byte = bytes[from + j];
      const o = at + BYTE_OFFSETS[j];
      chars[o] = HEX_CODES[byte >> 4];
      chars[o + 1] = HEX_CODES[byte & 15];
    }
  }
  uuidBlock = asciiDecoder.decode(chars);
  uuidNext = 0;
}

/** A random version 4 UUID, lower case; works outside secure contexts too. */
export function randomUUID(): string {
  if (uuidNext === UUID_BLOCK) refillUuids();
  const at = uuidNext * UUID_WIDTH;
  uuidNext += 1;
  return uuidBlock.slice(at, at + UUID_WIDTH);
}
