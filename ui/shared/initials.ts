// Initials drawn where there is no picture: a user's (the user list, the
// profile card) and a room's (the rail and the strip).

const graphemes = typeof Intl !== 'undefined' && 'Segmenter' in Intl ? new Intl.Segmenter(undefined, { granularity: 'grapheme' }) : null;

/**
 * The first two characters of a nickname, upper-cased. Characters are whole
 * graphemes (an emoji, a flag or a family emoji is never cut), falling back to
 * code points where the engine cannot segment.
 */
export function userInitials(name: string): string {
  const characters = graphemes ? Array.from(graphemes.segment(name), (s) => s.segment) : Array.from(name);
  return characters.slice(0, 2).join('').toUpperCase();
}

/**
 * A room's label in the rail: with several blank-separated words, the first
 * character of every word longer than three characters; with one word, its
 * first three characters. Upper-cased; characters are code points, so an
 * emoji or a character outside the BMP is never cut in half.
 */
export function roomInitials(name: string): string {
  const words = name.split(' ');
  if (words.length > 1) {
    return words
      .filter((w) => Array.from(w).length > 3)
      .map((w) => Array.from(w)[0])
      .join('')
      .toUpperCase();
  }
  return Array.from(name).slice(0, 3).join('').toUpperCase();
}
