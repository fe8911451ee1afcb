import { describe, expect, it } from 'vitest';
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
    // nothing to mention
    ['', 'hola', false],
    ['   ', '   ', false],
  ])('%j in %j → %s', (nickname, text, expected) => {
    expect(mentionMatcher(nickname)(text)).toBe(expected);
  });
});
