import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { stripFormatting } from './formatting';
import { mentionMatcher } from './mentions';

describe('mentionMatcher', () => {
  it.each([
    // whole word, any case
    ['ana', 'hola ana', true],
    ['ana', 'ANA, ¿estás?', true],
    ['ana', 'Ana: mira esto', true],
    ['ana', '@ana', true],
    ['ana', 'ana', true],
    ['ana', 'banana', false],
    ['ana', 'anabel', false],
    ['ana', 'ana_b', false],
    ['ana', 'ana2', false],
    ['ana', 'mañana', false],
    ['José', 'hola josé!', true],
    ['José', 'hola jose', false],
    // codes removed, from the text and from the nickname
    ['ana', 'hola \u000304a\u0006na\u0006', true],
    ['ana', 'hola \u000304ana\u000312bel', false],
    ['\u000304ana', 'hola ana', true],
    // nicknames with characters that mean something in a pattern
    ['a.b', 'hola a.b', true],
    ['a.b', 'hola axb', false],
    ['c++', 'c++ está aquí', true],
    ['c++', 'ccc está aquí', false],
    ['[ana]', 'hola [ana]', true],
    ['(x)|y', 'y', false],
    ['(x)|y', 'saludos (x)|y', true],
    ['a\\d', 'a1', false],
    ['a\\d', 'a\\d hola', true],
    ['$^', 'x $^ y', true],
    // nicknames people choose: hyphens, accents, signs, stars
    ['el-gato', 'hola el-gato', true],
    ['el-gato', 'hola EL-GATO!', true],
    ['el-gato', 'hola el-gatos', false],
    ['el-gato', 'hola el gato', false],
    ['-', 'a - b', true],
    ['ana.maría', 'ana.maría: hola', true],
    ['[DJ]Lobo', 'gracias [dj]lobo', true],
    ['niño_88', 'hola niño_88', true],
    ['niño_88', 'hola niño_888', false],
    ['café (bar)', 'en café (bar) hoy', true],
    ['★Estrella★', 'hola ★estrella★', true],
    ['x^2+y', 'x^2+y = 3', true],
    ['ΟΔΥΣΣΕΥΣ', 'γεια οδυσσευς', true],
    ['😀', 'hola 😀', true],
    // nothing to mention
    ['', 'hola', false],
    ['   ', '   ', false],
  ])('%j in %j → %s', (nickname, text, expected) => {
    expect(mentionMatcher(nickname)(text)).toBe(expected);
  });
});

describe('mentionMatcher over arbitrary text', () => {
  const anyText = fc.oneof(
    fc.string({ unit: 'binary', maxLength: 80 }),
    fc.string({ unit: 'grapheme', maxLength: 40 }),
    fc.string({
      unit: fc.constantFrom('-', '\u200d', '\u200f', '\u202e', '\u0003', '\u0002', '\ud800', '\udfff', 'a', ' ', '.', '[', '\\', '/'),
      maxLength: 40,
    }),
  );

  it('never throws, whatever the nickname and the line', () => {
    fc.assert(
      fc.property(anyText, anyText, (nickname, text) => {
        expect(typeof mentionMatcher(nickname)(text)).toBe('boolean');
      }),
    );
  });

  it('finds a nickname that is not blank without its codes in "hola NAME"', () => {
    fc.assert(
      fc.property(anyText, (nickname) => {
        fc.pre(stripFormatting(nickname).trim() !== '');
        expect(mentionMatcher(nickname)(`hola ${nickname}`)).toBe(true);
      }),
    );
  });

  it('handles a 4,000-character word', () => {
    const long = 'ñ'.repeat(4000);
    expect(mentionMatcher(long)(`hola ${long}`)).toBe(true);
    expect(mentionMatcher('ñ')(long)).toBe(false);
    expect(mentionMatcher('a-b')('a-'.repeat(2000) + 'b')).toBe(true);
  });
});

describe('mentionMatcher with highlight words', () => {
  it.each([
    // a word counts like the nickname: whole word, any case, codes removed
    ['ana', ['fútbol'], 'mañana hay FÚTBOL', true],
    ['ana', ['fútbol'], 'futbolín', false],
    ['ana', ['fútbol'], 'el \u000304fút\u0006bol\u0006 de hoy', true],
    ['ana', ['el-gato', 'c++'], 'hablo de c++', true],
    ['ana', ['el-gato', 'c++'], 'hola el-gatos', false],
    ['ana', ['(x)|y'], 'y', false],
    ['ana', ['(x)|y'], 'ver (x)|y ya', true],
    // the nickname is still looked for beside the words
    ['ana', ['fútbol'], 'hola ana', true],
    // a blank nickname with words still finds the words
    ['', ['  concierto  '], 'el concierto', true],
    ['', ['   ', '\u0006'], 'nada', false],
    ['', [], 'nada', false],
  ])('%j with %j in %j → %s', (nickname, words, text, expected) => {
    expect(mentionMatcher(nickname, words)(text)).toBe(expected);
  });

  it('finds any word of a list of arbitrary words, and never throws', () => {
    const word = fc.string({ unit: 'grapheme', maxLength: 20 });
    fc.assert(
      fc.property(fc.array(word, { maxLength: 8 }), fc.nat(), fc.string({ maxLength: 40 }), (words, pick, text) => {
        const test = mentionMatcher('', words);
        expect(typeof test(text)).toBe('boolean');
        const shown = words.filter((w) => stripFormatting(w).trim() !== '');
        fc.pre(shown.length > 0);
        expect(test(`hola ${shown[pick % shown.length]}`)).toBe(true);
      }),
    );
  });
});
