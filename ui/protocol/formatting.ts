// In-band formatting codes of the room protocol and the 46-colour palette they
// address. Colours are compared as '#' plus six upper-case hex digits, exactly
// as listed here, so lookups are plain string comparisons.

export const AresCodes = {
  foreground: '\u0003',
  background: '\u0005',
  bold: '\u0006',
  underline: '\u0007',
  italic: '\u0009',
} as const;

export const aresColors: readonly string[] = Object.freeze([
  '#F5F5F5',
  '#000000',
  '#000080',
  '#008000',
  '#FF0000',
  '#800000',
  '#800080',
  '#FFA500',
  '#FFFF00',
  '#00FF00',
  '#008080',
  '#00FFFF',
  '#0000FF',
  '#FF00FF',
  '#808080',
  '#C0C0C0',
  '#FF4500',
  '#8B4513',
  '#008B8B',
  '#4B0082',
  '#DC143C',
  '#228B22',
  '#9932CC',
  '#FF69B4',
  '#2F4F4F',
  '#B0C4DE',
  '#7CFC00',
  '#20B2AA',
  '#DEB887',
  '#7FFF00',
  '#B8860B',
  '#8B008B',
  '#00BFFF',
  '#FFD700',
  '#FF6347',
  '#9370DB',
  '#808000',
  '#DB7093',
  '#BC8F8F',
  '#2E8B57',
  '#6A5ACD',
  '#00FF7F',
  '#FF6347',
  '#EE82EE',
  '#F5DEB3',
  '#9ACD32',
]);

/** First palette position holding exactly this colour text (case-sensitive), or -1. */
export function hexToAresColors(color: string): number {
  return aresColors.indexOf(color);
}

export type AresAttribute = 'font-bold' | 'underline' | 'italic' | 'fg' | 'bg';

/**
 * The code for one attribute. For "fg"/"bg" the colour's palette position is
 * written as two digits; a colour that is not in the palette yields no code
 * rather than a malformed one (a code with "-1" would swallow the next
 * characters of the text as colour digits).
 */
export function toAresColors(attribute: string, color?: string): string {
  switch (attribute) {
    case 'font-bold':
      return AresCodes.bold;
    case 'underline':
      return AresCodes.underline;
    case 'italic':
      return AresCodes.italic;
    case 'fg':
    case 'bg': {
      const position = hexToAresColors(color ?? '');
      if (position < 0) return '';
      const code = attribute === 'fg' ? AresCodes.foreground : AresCodes.background;
      return code + String(position).padStart(2, '0');
    }
    default:
      return '';
  }
}

// C0 controls, DEL and C1 controls: every formatting code lives in here.
const CONTROL_CHARACTERS = /[\u0000-\u001F\u007F-\u009F]/g;
const ANY_CONTROL_CHARACTER = /[\u0000-\u001F\u007F-\u009F]/;

/** The text without any control character (colour digits stay: see stripFormatting). */
function stripAresUnicodes(text: string): string {
  return text.replace(CONTROL_CHARACTERS, '');
}

/** The pretext style kept in the preferences; colours are palette colours. */
export interface PretextStyle {
  fg: string;
  bg: string;
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

/** Prefix for own chat text: bold, italic, underline, background, foreground — always in this order. */
export function pretextPrefix(pretext: PretextStyle): string {
  let prefix = '';
  if (pretext.bold) prefix += toAresColors('font-bold');
  if (pretext.italic) prefix += toAresColors('italic');
  if (pretext.underline) prefix += toAresColors('underline');
  prefix += toAresColors('bg', pretext.bg);
  prefix += toAresColors('fg', pretext.fg);
  return prefix;
}

/**
 * Formatted text as plain text (names, mentions, previews read aloud):
 * colour codes go with the two characters they read, the other control
 * characters alone.
 */
export function stripFormatting(text: string): string {
  // Most lines carry no code at all: they are their own plain text (the
  // history takes the plain text of every line a busy room sends).
  if (!ANY_CONTROL_CHARACTER.test(text)) return text;
  const characters = Array.from(text);
  let out = '';
  for (let i = 0; i < characters.length; i++) {
    const c = characters[i];
    if ((c === AresCodes.foreground || c === AresCodes.background) && i + 2 < characters.length) {
      i += 2;
      continue;
    }
    out += c;
  }
  return stripAresUnicodes(out);
}
