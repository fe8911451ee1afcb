// Whether a line names the own nickname, or one of the person's highlight
// words: as a whole word, ignoring case, with the formatting codes removed (a
// colour code inside the name still names it).
//
// No pattern is built from the nickname: a nickname may hold any sign the
// settings accept (a hyphen, brackets, a star), and a pattern made from it
// is one escaping rule away from throwing while a line is drawn. The search
// is a plain substring search over case-folded text, and the word edges are
// checked with one fixed pattern.
import { stripFormatting } from './formatting';

/** Characters that continue a word: letters, marks, digits, connectors. */
const WORD_CHARACTER = /^[\p{L}\p{M}\p{N}\p{Pc}]$/u;

export type MentionTest = (text: string) => boolean;

const never: MentionTest = () => false;

/**
 * Case folding that keeps both sides comparable: lower case, with the final
 * sigma (which `toLowerCase` picks by context) folded to the plain one.
 */
function fold(text: string): string {
  return text.toLowerCase().replace(/ς/g, 'σ');
}

/** The code point that ends just before `index` ('' at the start). */
function characterBefore(text: string, index: number): string {
  if (index <= 0) return '';
  const low = text.charCodeAt(index - 1);
  if (index >= 2 && low >= 0xdc00 && low <= 0xdfff) {
    const high = text.charCodeAt(index - 2);
    if (high >= 0xd800 && high <= 0xdbff) return text.slice(index - 2, index);
  }
  return text[index - 1];
}

/** The code point that starts at `index` ('' at the end). */
function characterAt(text: string, index: number): string {
  if (index >= text.length) return '';
  return String.fromCodePoint(text.codePointAt(index) as number);
}

function isWordCharacter(character: string): boolean {
  return character !== '' && WORD_CHARACTER.test(character);
}

/** Whether `name` (folded) stands in `text` (folded) as a whole word. */
function containsWord(text: string, name: string): boolean {
  for (let at = text.indexOf(name); at !== -1; at = text.indexOf(name, at + 1)) {
    const end = at + name.length;
    if (!isWordCharacter(characterBefore(text, at)) && !isWordCharacter(characterAt(text, end))) {
      return true;
    }
  }
  return false;
}

/** A name or word as it is looked for: codes removed, trimmed, case folded ('' when blank). */
function searchForm(word: string): string {
  return fold(stripFormatting(word).trim());
}

/**
 * A test for texts that mention `nickname` or any of `words` (the highlight
 * words); blank ones are never mentioned.
 */
export function mentionMatcher(nickname: string, words: readonly string[] = []): MentionTest {
  const names = [...new Set([nickname, ...words].map(searchForm))].filter((name) => name !== '');
  if (names.length === 0) return never;
  return (text) => {
    const folded = fold(stripFormatting(text));
    return names.some((name) => containsWord(folded, name));
  };
}
