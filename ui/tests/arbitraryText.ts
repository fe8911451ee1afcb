// Arbitrary text as people and strangers write it, for property tests: any
// UTF-16 (lone surrogates included), whole graphemes, the characters that
// trip text handling (joiners, direction marks, the room's formatting codes,
// every ASCII sign) and very long words.
import fc from 'fast-check';

const ASCII_SIGNS = [...'!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~'];
const TRICKY = ['\u200d', '\u200c', '\u200e', '\u200f', '\u202e', '\u2066', '\ufeff', '\ud800', '\udfff', '\u0000', '\n', '\t', ' '];
const CODES = ['\u0002', '\u0003', '\u0005', '\u0006', '\u0007', '\u0009', '\u0003' + '12', '\u0005' + '04'];

export const trickyText = fc.string({ unit: fc.constantFrom(...ASCII_SIGNS, ...TRICKY, ...CODES, 'a', 'ñ', '★', '😀', '👩‍👩‍👧'), maxLength: 60 });

/** Any text: binary UTF-16, graphemes, tricky characters, or one word of up to 4,000 characters. */
export const anyText = fc.oneof(
  fc.string({ unit: 'binary', maxLength: 80 }),
  fc.string({ unit: 'grapheme', maxLength: 40 }),
  trickyText,
  fc.string({ unit: fc.constantFrom('x', 'é', '😀'), minLength: 1000, maxLength: 4000 }),
);
