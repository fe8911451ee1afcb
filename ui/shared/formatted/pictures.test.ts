import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { isPictureAddress } from './pictures';

// The rule as a regular expression: the reference the one-pass check must agree with.
const PICTURE = /https:\/\/[^\s(["<,>/]*\/[^\s["<,>]*\.(?:png|jpg|jpeg|gif|bmp|webp)(?:\?[^\s["<,>]*)?/;

describe('isPictureAddress', () => {
  it.each([
    ['https://example.org/cat.png', true],
    ['https://example.org/a/b/cat.webp?size=2', true],
    ['https://example.org/cat.png.html', true],
    ['https://e.org/x.jpeg', true],
    ['xx https://e.org/(a)/b.gif', true],
    ['http://example.org/cat.png', false],
    ['https://example.org/cat.PNG', false],
    ['https://example.org/cat.svg', false],
    ['https://example.png', false],
    ['https://ex(ample.org/cat.png', false],
    ['https://example.org/ca,t.png', false],
    ['https://example.org/ca<t.png', false],
    ['https://a/b"c.png', false],
    ['https:///.png', true],
    ['', false],
  ])('%s → %s', (address, expected) => {
    expect(isPictureAddress(address)).toBe(expected);
    expect(PICTURE.test(address)).toBe(expected);
  });

  it('agrees with the regular expression on random addresses', () => {
    const piece = fc.constantFrom(
      'https://',
      'http://',
      '/',
      '.',
      'png',
      'jpg',
      'jpeg',
      'gif',
      'webp',
      'bmp',
      'PNG',
      'a',
      '(',
      '[',
      '"',
      '<',
      '>',
      ',',
      ' ',
      '?',
      '\t',
      'x.y',
    );
    fc.assert(
      fc.property(fc.array(piece, { maxLength: 14 }), (parts) => {
        const address = parts.join('');
        expect(isPictureAddress(address)).toBe(PICTURE.test(address));
      }),
      { numRuns: 3000 },
    );
  });

  it('answers hostile addresses in linear time', () => {
    const hostile = ['https://'.repeat(50_000), 'https://a/'.repeat(40_000), 'https://x'.repeat(40_000) + '/'.repeat(10)];
    const started = performance.now();
    for (const address of hostile) expect(isPictureAddress(address)).toBe(false);
    // The regular expression needs minutes for these.
    expect(performance.now() - started).toBeLessThan(2000);
  });
});
