import { describe, expect, it } from 'vitest';
import { checkPictureFile, checkPictureSize, fitWithin, jpegFileName, PICTURE_MAX_BYTES, readPictureSize, refusalMessage } from './imageFit';

describe('fitWithin', () => {
  it.each([
    [1600, 1200, 800, 600],
    [500, 900, 444, 800],
    [400, 300, 400, 300],
    [800, 800, 800, 800],
    [1000, 1000, 800, 800],
    [801, 800, 800, 799],
    [10000, 1, 800, 1],
    [1, 10000, 1, 800],
  ])('%i×%i → %i×%i', (width, height, w, h) => {
    expect(fitWithin({ width, height })).toEqual({ width: w, height: h });
  });
});

describe('jpegFileName', () => {
  it.each([
    ['foto.png', 'foto.jpg'],
    ['my.holiday.photo.JPEG', 'my.holiday.photo.jpg'],
    ['noextension', 'noextension.jpg'],
    ['.hidden', '.hidden.jpg'],
    ['', 'imagen.jpg'],
  ])('%s → %s', (name, expected) => {
    expect(jpegFileName(name)).toBe(expected);
  });
});

describe('refusing before decoding', () => {
  it('drops what is not a picture and what is too big, quietly only for the former', () => {
    expect(checkPictureFile('text/plain', 10)).toBe('not-a-picture');
    expect(checkPictureFile('', 10)).toBe('not-a-picture');
    expect(checkPictureFile('image/png', PICTURE_MAX_BYTES)).toBeNull();
    expect(checkPictureFile('image/png', PICTURE_MAX_BYTES + 1)).toBe('too-many-bytes');
    expect(refusalMessage('not-a-picture')).toBeNull();
    expect(refusalMessage('too-many-bytes')).toMatch(/demasiado grande/);
  });

  it('refuses a header that declares too many pixels or none at all', () => {
    expect(checkPictureSize({ width: 4000, height: 3000 })).toBeNull();
    expect(checkPictureSize({ width: 65535, height: 65535 })).toBe('too-many-pixels');
    expect(checkPictureSize({ width: 0, height: 10 })).toBe('unreadable');
    expect(checkPictureSize(null)).toBe('unreadable');
    expect(refusalMessage('too-many-pixels')).toMatch(/megapíxeles/);
  });
});

function bytes(...parts: (string | number[])[]): Uint8Array {
  const out: number[] = [];
  for (const p of parts) {
    if (typeof p === 'string') for (const c of p) out.push(c.charCodeAt(0));
    else out.push(...p);
  }
  return Uint8Array.from(out);
}

const be32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const le16 = (n: number) => [n & 255, (n >>> 8) & 255];
const be16 = (n: number) => [(n >>> 8) & 255, n & 255];
const le24 = (n: number) => [n & 255, (n >>> 8) & 255, (n >>> 16) & 255];
const le32 = (n: number) => [n & 255, (n >>> 8) & 255, (n >>> 16) & 255, (n >>> 24) & 255];

const png = (w: number, h: number) => bytes([0x89], 'PNG\r\n', [0x1a, 0x0a], be32(13), 'IHDR', be32(w), be32(h), [8, 6, 0, 0, 0]);
// SOI, an APP1 (Exif) segment of 100 bytes, a DQT, then SOF2 (progressive).
const jpeg = (w: number, h: number) =>
  bytes(
    [0xff, 0xd8],
    [0xff, 0xe1],
    be16(100),
    new Array(98).fill(0),
    [0xff, 0xdb],
    be16(4),
    [0, 0],
    [0xff, 0xc2],
    be16(17),
    [8],
    be16(h),
    be16(w),
    [3],
  );

describe('readPictureSize', () => {
  it.each<[string, Uint8Array, { width: number; height: number } | null]>([
    ['PNG', png(70000, 70000), { width: 70000, height: 70000 }],
    ['JPEG past an Exif segment', jpeg(4032, 3024), { width: 4032, height: 3024 }],
    ['GIF', bytes('GIF89a', le16(320), le16(200), [0, 0, 0]), { width: 320, height: 200 }],
    ['WebP VP8X', bytes('RIFF', le32(0), 'WEBP', 'VP8X', le32(10), [0, 0, 0, 0], le24(1919), le24(1079)), { width: 1920, height: 1080 }],
    ['BMP stored top-down', bytes('BM', new Array(16).fill(0), le32(640), le32(-480 >>> 0)), { width: 640, height: 480 }],
    ['JPEG cut before its frame header', jpeg(10, 10).slice(0, 60), null],
    ['plain text', bytes('hello, not a picture at all'), null],
    ['nothing', new Uint8Array(0), null],
  ])('%s', (_name, input, expected) => {
    expect(readPictureSize(input)).toEqual(expected);
  });
});
