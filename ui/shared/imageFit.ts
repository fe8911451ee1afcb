// Pure rules for preparing a chosen picture before it is sent or kept as an
// avatar: how big it may be before we even try to decode it, what size it is
// drawn at, and what the prepared file is called. No DOM here, so every rule
// is tested without a browser.
import { t } from '../i18n';

/** Longest side, in pixels, of a prepared picture. */
export const PICTURE_MAX_SIDE = 800;

/** JPEG quality of a prepared picture. */
export const PICTURE_JPEG_QUALITY = 0.8;

/**
 * Files above this are refused before decoding. Camera photos stay well below;
 * anything bigger would only cost memory to shrink to 800 px anyway.
 */
export const PICTURE_MAX_BYTES = 32 * 1024 * 1024;

/**
 * Decoded pixels above this are refused before decoding: a small file can
 * declare a huge canvas (a "decompression bomb") and take the page down.
 */
export const PICTURE_MAX_PIXELS = 50_000_000;

/** How many leading bytes are enough to find the dimensions in a header. */
export const PICTURE_HEADER_BYTES = 1024 * 1024;

export interface Size {
  width: number;
  height: number;
}

/**
 * The size a picture is drawn at: fit inside max × max keeping its
 * proportions, never enlarged. A wide picture is limited by its width, any
 * other by its height. No side ends below 1 px, so a thin strip still makes a
 * drawable canvas.
 */
export function fitWithin({ width, height }: Size, max: number = PICTURE_MAX_SIDE): Size {
  let w = width;
  let h = height;
  if (width > height && width > max) {
    w = max;
    h = Math.round((height * max) / width);
  } else if (height > max) {
    h = max;
    w = Math.round((width * max) / height);
  }
  return { width: Math.max(1, w), height: Math.max(1, h) };
}

/** The prepared file's name: the last extension replaced by ".jpg" (or added). */
export function jpegFileName(name: string): string {
  const dot = name.lastIndexOf('.');
  const base = dot > 0 ? name.slice(0, dot) : name;
  return `${base || 'imagen'}.jpg`;
}

export type PictureRefusal = 'not-a-picture' | 'too-many-bytes' | 'too-many-pixels' | 'unreadable' | 'decode-failed' | 'encode-failed';

/** Whether a chosen file may be read at all: by its type and byte size. */
export function checkPictureFile(type: string, bytes: number): PictureRefusal | null {
  if (!type.startsWith('image/')) return 'not-a-picture';
  if (bytes > PICTURE_MAX_BYTES) return 'too-many-bytes';
  return null;
}

/** Whether what the header declares (null: no known header) may be decoded. */
export function checkPictureSize(declared: Size | null): PictureRefusal | null {
  if (!declared || declared.width < 1 || declared.height < 1) return 'unreadable';
  if (declared.width * declared.height > PICTURE_MAX_PIXELS) return 'too-many-pixels';
  return null;
}

/** The user-facing text for a refusal that deserves one, or null to stay quiet. */
export function refusalMessage(refusal: PictureRefusal): string | null {
  switch (refusal) {
    case 'too-many-bytes':
      return t('pictures.tooManyBytes', { megabytes: PICTURE_MAX_BYTES / (1024 * 1024) });
    case 'too-many-pixels':
      return t('pictures.tooManyPixels', { megapixels: PICTURE_MAX_PIXELS / 1_000_000 });
    default:
      // Not a picture, or one that does not decode: dropped without a word.
      return null;
  }
}

function u16be(b: Uint8Array, at: number): number {
  return (b[at] << 8) | b[at + 1];
}

function u16le(b: Uint8Array, at: number): number {
  return b[at] | (b[at + 1] << 8);
}

function u24le(b: Uint8Array, at: number): number {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
}

function u32be(b: Uint8Array, at: number): number {
  return ((b[at] << 24) >>> 0) + ((b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
}

function i32le(b: Uint8Array, at: number): number {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24);
}

function startsWith(b: Uint8Array, at: number, ascii: string): boolean {
  if (b.length < at + ascii.length) return false;
  for (let i = 0; i < ascii.length; i++) if (b[at + i] !== ascii.charCodeAt(i)) return false;
  return true;
}

function jpegSize(b: Uint8Array): Size | null {
  let at = 2;
  while (at + 4 <= b.length) {
    if (b[at] !== 0xff) return null;
    const marker = b[at + 1];
    // Fill bytes and markers without a length.
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    if (marker === 0xd8 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
      continue;
    }
    const length = u16be(b, at + 2);
    if (length < 2) return null;
    // Start-of-frame markers (all but DHT C4, JPG C8 and DAC CC) carry the size.
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      if (at + 9 > b.length) return null;
      return { height: u16be(b, at + 5), width: u16be(b, at + 7) };
    }
    if (marker === 0xda || marker === 0xd9) return null;
    at += 2 + length;
  }
  return null;
}

function webpSize(b: Uint8Array): Size | null {
  if (startsWith(b, 12, 'VP8X') && b.length >= 30) {
    return { width: u24le(b, 24) + 1, height: u24le(b, 27) + 1 };
  }
  if (startsWith(b, 12, 'VP8L') && b.length >= 25) {
    const bits = b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (startsWith(b, 12, 'VP8 ') && b.length >= 30) {
    return { width: u16le(b, 26) & 0x3fff, height: u16le(b, 28) & 0x3fff };
  }
  return null;
}

/**
 * The dimensions a picture file declares in its header (PNG, JPEG, GIF, WebP,
 * BMP), read without decoding it; null for anything else or a cut header.
 */
export function readPictureSize(b: Uint8Array): Size | null {
  if (b.length >= 24 && b[0] === 0x89 && startsWith(b, 1, 'PNG') && startsWith(b, 12, 'IHDR')) {
    return { width: u32be(b, 16), height: u32be(b, 20) };
  }
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) return jpegSize(b);
  if (b.length >= 10 && (startsWith(b, 0, 'GIF87a') || startsWith(b, 0, 'GIF89a'))) {
    return { width: u16le(b, 6), height: u16le(b, 8) };
  }
  if (startsWith(b, 0, 'RIFF') && startsWith(b, 8, 'WEBP')) return webpSize(b);
  if (b.length >= 26 && startsWith(b, 0, 'BM')) {
    return { width: Math.abs(i32le(b, 18)), height: Math.abs(i32le(b, 22)) };
  }
  return null;
}

/** Base64 characters read from the front of a data address for its header (48 KiB of bytes). */
const DATA_HEADER_CHARS = 64 * 1024;

/**
 * The same header check for a picture received as a data address: a size
 * that cannot be read or is past PICTURE_MAX_PIXELS is refused, so a few
 * bytes declaring a huge picture never reach the decoder.
 */
export function dataPictureRefusal(address: string): PictureRefusal | null {
  const comma = address.indexOf(',');
  if (comma < 0 || !/;base64$/i.test(address.slice(0, comma))) return 'unreadable';
  let head = address.slice(comma + 1, comma + 1 + DATA_HEADER_CHARS).replace(/[^A-Za-z0-9+/]/g, '');
  head = head.slice(0, head.length - (head.length % 4));
  let bytes: Uint8Array;
  try {
    bytes = Uint8Array.from(atob(head), (c) => c.charCodeAt(0));
  } catch {
    return 'unreadable';
  }
  return checkPictureSize(readPictureSize(bytes));
}
