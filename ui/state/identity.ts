// Version data, identifiers and fonts shared by the stores, the protocol and
// the screens.
import { sha1 } from '@noble/hashes/legacy.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

/** The interface's version text, "v" + the version of the ui package. */
export const app_version_g = 'v0.1.11';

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

/** A random version 4 UUID, lower case; works outside secure contexts too. */
export function randomUUID(): string {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === 'function') return c.randomUUID();
  const bytes = new Uint8Array(16);
  if (c && typeof c.getRandomValues === 'function') c.getRandomValues(bytes);
  else for (let i = 0; i < 16; i++) bytes[i] = Math.floor(Math.random() * 256);
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = bytesToHex(bytes);
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
