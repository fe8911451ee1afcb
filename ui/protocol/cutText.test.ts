import { describe, expect, it } from 'vitest';
import { cutName, cutText } from './cutText';

describe('cutText and cutName count code points', () => {
  it.each([
    ['', 5, '', ''],
    ['hola', 5, 'hola', 'hola'],
    ['12345', 5, '12345', '12345'],
    ['123456', 5, '1234…', '12345'],
    // An emoji is one code point and is never split in half.
    ['😀😀😀😀😀😀', 5, '😀😀😀😀…', '😀😀😀😀😀'],
    ['abcd😀x', 5, 'abcd…', 'abcd😀'],
    // A lone high surrogate is one code point: it does not take the next character with it.
    ['\ud800!\ud800!\ud800!', 3, '\ud800!…', '\ud800!\ud800'],
  ])('%j to %i', (text, max, cut, name) => {
    expect(cutText(text, max)).toBe(cut);
    expect(cutName(text, max)).toBe(name);
  });
});
