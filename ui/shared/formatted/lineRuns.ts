// How a message line's runs are laid out as text. The parser gives one run per
// word; drawing each word as an element of its own made a list of a few
// hundred messages spend most of its first render on thousands of elements.
// So consecutive words of one style are drawn as one piece of text that may
// wrap at its blanks, and only a word the browser might break inside stays an
// element of its own that never wraps.
import type { Run } from './parseAresMessages';

/**
 * Words in which line breaking finds no break opportunity: letters, digits and
 * combining marks of the Latin, Greek and Cyrillic scripts, joined by
 * punctuation that never opens a break between its neighbours; "¡", "¿" or "("
 * may lead and "!", "?" and closing marks may trail. Hyphens, slashes, "?" or
 * "!" inside a word, opening brackets after a letter, other scripts (CJK
 * letters, emoji) and unusual spaces all may break, so words with them are
 * kept whole explicitly. Checked against Chromium's line breaker with every
 * pair of these characters and a few hundred thousand random words.
 */
const WORD_CHARACTERS =
  // letters, digits and marks
  'A-Za-z0-9\u00AA\u00B2\u00B3\u00B5\u00B9\u00BA\u00C0-\u00D6\u00D8-\u00F6\u00F8-\u024F\u0300-\u036F' +
  '\u0370-\u037D\u037F-\u0386\u0388-\u03FF\u0400-\u052F\u1E00-\u1EFF' +
  // punctuation that joins without a break (a backslash, ">", "]" and "$" last)
  '.,:;\'")_@#*&%+=~^`\u00AB\u00BB\u00B7\\\\>\\]$';
// The marks (U+0300 to U+036F) are a range of their own, not combined with the letter before them.
// eslint-disable-next-line no-misleading-character-class
const WHOLE_WORD = new RegExp(`^[\u00A1\u00BF(]?[${WORD_CHARACTERS}]*[!?]*[).,:;'"\\]]*$`);

/** Text made only of blanks and word characters: every word in it stays whole. */
// eslint-disable-next-line no-misleading-character-class -- as above
const PLAIN_WORDS = new RegExp(`^[ ${WORD_CHARACTERS}]*$`);

/** True when a browser would never break this word (no blanks in it) across lines. */
export function staysWhole(word: string): boolean {
  return WHOLE_WORD.test(word);
}

/** A stretch of a text piece: plain text that wraps at its blanks, or one word to keep on one line. */
export interface TextStretch {
  text: string;
  keepWhole: boolean;
}

/**
 * A piece of text cut into what may wrap at its blanks and the words that
 * must be kept whole. Joined again, the stretches give the text unchanged.
 * With holdLeadingBlanks, blanks that begin the piece stay with its first
 * word (see leadingBlanksHeld).
 */
export function textStretches(text: string, holdLeadingBlanks = false): TextStretch[] {
  const out: TextStretch[] = [];
  let plain = '';
  let start = 0;
  if (!holdLeadingBlanks && PLAIN_WORDS.test(text)) return text.length > 0 ? [{ text, keepWhole: false }] : [];
  if (holdLeadingBlanks && text.startsWith(' ')) {
    let end = 0;
    while (end < text.length && text.charCodeAt(end) === 0x20) end++;
    const blank = text.indexOf(' ', end);
    start = blank < 0 ? text.length : blank;
    out.push({ text: text.slice(0, start), keepWhole: true });
    if (start === text.length) return out;
    plain = ' ';
    start += 1;
  }
  while (start <= text.length) {
    const blank = text.indexOf(' ', start);
    const end = blank < 0 ? text.length : blank;
    const word = text.slice(start, end);
    if (word.length > 0 && !staysWhole(word)) {
      if (plain.length > 0) out.push({ text: plain, keepWhole: false });
      out.push({ text: word, keepWhole: true });
      plain = '';
    } else {
      plain += word;
    }
    if (blank < 0) break;
    plain += ' ';
    start = blank + 1;
  }
  if (plain.length > 0) out.push({ text: plain, keepWhole: false });
  return out;
}

type TextRun = Extract<Run, { type: 'text' }>;

function onlyBlanks(text: string): boolean {
  for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) !== 0x20) return false;
  return true;
}

/**
 * Whether blanks drawn in one style look the same drawn in another: a blank
 * shows only its background, its width (font, size, weight, slant) and any
 * underline, whose colour is the text colour.
 */
function blanksLookAlike(blank: TextRun['styles'], other: TextRun['styles']): boolean {
  return (
    blank.backgroundColor === other.backgroundColor &&
    blank.fontSize === other.fontSize &&
    blank.fontFamily === other.fontFamily &&
    blank.fontWeight === other.fontWeight &&
    blank.fontStyle === other.fontStyle &&
    blank.textDecorationLine === other.textDecorationLine &&
    (blank.textDecorationLine === 'none' || blank.color === other.color)
  );
}

/** The style two neighbouring text runs can be drawn in as one, or null. */
function sharedStyle(first: TextRun, second: TextRun): TextRun['styles'] | null {
  if (first.styles === second.styles) return first.styles;
  if (onlyBlanks(second.text) && blanksLookAlike(second.styles, first.styles)) return first.styles;
  if (onlyBlanks(first.text) && blanksLookAlike(first.styles, second.styles)) return second.styles;
  return null;
}

/**
 * The runs of a line as they are drawn: empty runs left out, and neighbouring
 * "text" runs joined into one where they share one style value (the parser
 * reuses a style value until a control code or a link makes a new one), or
 * where one of them is only blanks that look the same in the other's style
 * (a blank between two colours). The parser's own runs are left untouched.
 */
export function drawnRuns(runs: readonly Run[]): Run[] {
  const out: Run[] = [];
  // The last run of out when this function made it, so it may be extended.
  let joined: TextRun | null = null;
  for (const run of runs) {
    if (run.text.length === 0) continue;
    const last = out[out.length - 1];
    if (run.type === 'text' && last !== undefined && last.type === 'text') {
      const styles = sharedStyle(last, run);
      if (styles !== null) {
        if (joined !== last) {
          joined = { type: 'text', text: last.text, styles };
          out[out.length - 1] = joined;
        }
        joined.text += run.text;
        joined.styles = styles;
        continue;
      }
    }
    out.push(run);
  }
  return out;
}

/**
 * Whether a drawn text run should keep the blanks it begins with together
 * with its first word. Blanks at the end of a wrapped line hang past its end,
 * so blanks on a background of their own (a colour code with a background,
 * then a blank) would show as a sliver beyond the line; held with the word,
 * they start the next line with it instead, as the word's own background.
 */
export function leadingBlanksHeld(run: Run, previous: Run | undefined): boolean {
  return (
    run.type === 'text' && previous?.type === 'text' && run.text.startsWith(' ') && previous.styles.backgroundColor !== run.styles.backgroundColor
  );
}

/** White space a browser collapses, other than the blank. */
const OTHER_COLLAPSIBLE = /[\t\n\f\r]/;

/**
 * Whether a line's runs look the same with white space collapsed as with it
 * kept as typed: every blank stands alone between two words or pictures (none
 * first, none last, no two together, also across runs), there is no other
 * white space, and no text run is underlined or has a background of its own
 * (a blank kept at the end of a wrapped line hangs past it, with its
 * background and underline). Pictures and links are boxes of their own that
 * separate the blanks around them. Room text is mostly like this, and
 * WebKit lays out text with collapsed white space several times faster.
 */
export function blanksLookCollapsed(runs: readonly Run[]): boolean {
  let background: string | null = null;
  // Whether the last thing drawn was a blank (true at the line's start: nothing may begin with one).
  let afterBlank = true;
  for (const run of runs) {
    if (run.type !== 'text') {
      afterBlank = false;
      continue;
    }
    const { text, styles } = run;
    if (text.length === 0) continue;
    if (styles.textDecorationLine !== 'none' || OTHER_COLLAPSIBLE.test(text)) return false;
    if (background === null) background = styles.backgroundColor;
    else if (styles.backgroundColor !== background) return false;
    for (let i = 0; i < text.length; i++) {
      const blank = text.charCodeAt(i) === 0x20;
      if (blank && afterBlank) return false;
      afterBlank = blank;
    }
  }
  return !afterBlank || runs.every((run) => run.text.length === 0);
}
