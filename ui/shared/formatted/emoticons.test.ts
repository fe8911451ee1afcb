import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ANIMATED_WORDS, CLASSIC_CODES, emoticonMatcher, emoticonPicture, gifs, icons } from './emoticons';
import { aresDarkColors, aresColorFor } from './palettes';
import { aresColors } from '../../protocol/formatting';

const PUBLIC = path.resolve(__dirname, '../../public');

/** Width, height and frame count of a GIF, read from its bytes. */
function gifInfo(file: string): { width: number; height: number; frames: number } {
  const b = readFileSync(file);
  expect(b.subarray(0, 6).toString('latin1')).toMatch(/^GIF8[79]a$/);
  const width = b.readUInt16LE(6);
  const height = b.readUInt16LE(8);
  // count image descriptors by walking the blocks
  let i = 13;
  if (b[10] & 0x80) i += 3 * (1 << ((b[10] & 7) + 1));
  let frames = 0;
  while (i < b.length && b[i] !== 0x3b) {
    if (b[i] === 0x21) {
      i += 2;
      while (b[i] !== 0) i += b[i] + 1;
      i += 1;
    } else if (b[i] === 0x2c) {
      frames++;
      const packed = b[i + 9];
      i += 10;
      if (packed & 0x80) i += 3 * (1 << ((packed & 7) + 1));
      i += 1;
      while (b[i] !== 0) i += b[i] + 1;
      i += 1;
    } else {
      throw new Error(`bad block ${b[i]} in ${file}`);
    }
  }
  return { width, height, frames };
}

describe('emoticon table', () => {
  it('86 classic codes for 47 pictures and 119 animated codes, 205 in all', () => {
    expect(CLASSIC_CODES).toHaveLength(47);
    expect(icons.size).toBe(86);
    expect(gifs.size).toBe(119);
    expect(new Set([...icons.keys(), ...gifs.keys()]).size).toBe(205);
    for (const code of [...icons.keys(), ...gifs.keys()]) expect(code).toMatch(/^[:;(]/);
  });

  it('every upper-case code has a lower-case twin with the same picture', () => {
    for (const [code, picture] of icons) expect(icons.get(code.toLowerCase())).toBe(picture);
  });

  it('every classic picture is a 19 x 19 GIF (29 is 17 x 19) whose size the table records', () => {
    CLASSIC_CODES.forEach((codes, n) => {
      const picture = icons.get(codes[0])!;
      expect(picture.src).toBe(`/emoticons/classic/${n}.gif`);
      const info = gifInfo(path.join(PUBLIC, picture.src));
      expect([info.width, info.height]).toEqual(n === 29 ? [17, 19] : [19, 19]);
      expect([picture.width, picture.height]).toEqual([info.width, info.height]);
    });
  });

  it('every animated picture exists, moves and has the size the table records', () => {
    const files = readdirSync(path.join(PUBLIC, 'emoticons/animated')).sort();
    expect(files).toEqual([...ANIMATED_WORDS].map((w) => `${w}.gif`).sort());
    for (const word of ANIMATED_WORDS) {
      const picture = gifs.get(`(${word})`)!;
      const info = gifInfo(path.join(PUBLIC, picture.src));
      expect({ word, width: info.width, height: info.height }).toEqual({ word, width: picture.width, height: picture.height });
      expect(info.frames, word).toBeGreaterThan(1);
      expect(info.width).toBeGreaterThanOrEqual(18);
      expect(info.height).toBeGreaterThanOrEqual(18);
    }
    expect([gifs.get('(admin)')!.width, gifs.get('(admin)')!.height]).toEqual([46, 51]);
    expect([gifs.get('(angel)')!.width, gifs.get('(angel)')!.height]).toEqual([18, 22]);
    expect([gifs.get('(sadangel)')!.width, gifs.get('(sadangel)')!.height]).toEqual([88, 26]);
  });

  it('lookup: animated first, then classic; matching is lower-cased and first in table order', () => {
    expect(emoticonPicture('(hug)')?.src).toBe('/emoticons/animated/hug.gif');
    expect(emoticonPicture(':d')?.src).toBe('/emoticons/classic/1.gif');
    expect(emoticonPicture('(1)')?.src).toBe('/emoticons/classic/43.gif');
    expect(emoticonPicture(':x')).toBeUndefined();
    expect(emoticonMatcher.match('x:-Dy', 1)).toBe(':-d');
    expect(emoticonMatcher.match('(HUGLOVE)', 0)).toBe('(huglove)');
    expect(emoticonMatcher.match('(HUG)LOVE)', 0)).toBe('(hug)');
    expect(emoticonMatcher.match('(s)(sad)', 3)).toBe('(sad)');
    expect(emoticonMatcher.match('(sa', 0)).toBeNull();
    expect(emoticonMatcher.match('10:30', 2)).toBeNull();
    // the Kelvin sign lower-cases to k
    expect(emoticonMatcher.match('(\u212A)', 0)).toBe('(k)');
  });
});

describe('palettes', () => {
  it('46 colours each; 34 and 42 equal in both; the dark twins of the codes the screens rely on', () => {
    expect(aresColors).toHaveLength(46);
    expect(aresDarkColors).toHaveLength(46);
    expect(aresDarkColors[34]).toBe(aresDarkColors[42]);
    expect(new Set(aresColors).size).toBe(45);
    for (const c of aresDarkColors) expect(c).toMatch(/^#[0-9A-F]{6}$/);
  });

  it.each([
    [0, 'light', '#F5F5F5'],
    [0, 'dark', '#F0F0F0'],
    [4, 'light', '#FF0000'],
    [4, 'dark', '#FF7070'],
    [12, 'dark', '#9090FF'],
    [27, 'dark', '#70E0E0'],
    [45, 'light', '#9ACD32'],
    [45, 'dark', '#90D070'],
    [46, 'light', '#F5F5F5'],
    [46, 'dark', '#2C3E50'],
    [-1, 'light', '#F5F5F5'],
    [-1, 'dark', '#2C3E50'],
    [1.5, 'light', '#F5F5F5'],
    [Number.NaN, 'dark', '#2C3E50'],
  ] as const)('code %s in the %s theme is %s', (code, scheme, colour) => {
    expect(aresColorFor(code, scheme)).toBe(colour);
  });
});
