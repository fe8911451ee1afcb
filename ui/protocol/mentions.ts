// Whether a line names the own nickname: as a whole word, ignoring case,
// with the formatting codes removed (a colour code inside the name still
// names it).
import { stripFormatting } from './formatting';

/** Characters that continue a word: letters, marks, digits, connectors. */
const WORD_EDGE_BEFORE = '(?<![\\p{L}\\p{M}\\p{N}\\p{Pc}])';
const WORD_EDGE_AFTER = '(?![\\p{L}\\p{M}\\p{N}\\p{Pc}])';

function escapeForPattern(text: string): string {
  return text.replace(/[\\^$.*+?()[\]{}|/-]/g, '\\$&');
}

export type MentionTest = (text: string) => boolean;

const never: MentionTest = () => false;

/** A test for texts that mention `nickname`; a blank nickname is never mentioned. */
export function mentionMatcher(nickname: string): MentionTest {
  const name = stripFormatting(nickname).trim();
  if (name === '') return never;
  const pattern = new RegExp(WORD_EDGE_BEFORE + escapeForPattern(name) + WORD_EDGE_AFTER, 'iu');
  return (text) => pattern.test(stripFormatting(text));
}
