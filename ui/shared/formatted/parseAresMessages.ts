// Room text to styled runs. Received text carries in-band control codes
// (colours, bold, underline, italic), emoticon codes, links and "|" pictures;
// this module turns it into plain data, a list of runs, which the renderers
// draw as elements. Nothing here produces markup.
import { AresCodes, stripFormatting } from '../../protocol/formatting';
import { networkTextFontStack } from '../../theme/fonts';
import { emoticonMatcher, gifs } from './emoticons';
import { aresColorFor, type ColorScheme } from './palettes';
import { isPictureAddress } from './pictures';

export interface TextStyle {
  color: string;
  backgroundColor: string;
  fontWeight: '800' | '400';
  fontStyle: 'italic' | 'normal';
  textDecorationLine: 'underline' | 'none';
  /** In px. */
  fontSize: number;
  fontFamily: string;
}

export interface BoxStyle {
  width: number;
  height: number;
}

export type Run =
  | { type: 'text'; text: string; styles: TextStyle }
  | { type: 'link'; text: string; styles: TextStyle }
  | { type: 'emoji'; text: string; styles: BoxStyle }
  | { type: 'image'; text: string; styles: BoxStyle };

export type RunType = Run['type'];

export interface ParseInput {
  /** Any value; read as a string. */
  text: unknown;
  /** Sender name; when not empty the runs start with "name> ". */
  user?: string | null;
  /** Initial foreground colour code. */
  fg: number;
  /** Initial background colour code. */
  bg: number;
}

export interface ParserSettings {
  fontSize: number;
  appFont: string;
  colorScheme: ColorScheme;
}

export type AresParser = (input: ParseInput) => Run[];

export const ANIMATED_EMOJI_BOX: Readonly<BoxStyle> = Object.freeze({ width: 45, height: 20 });
export const CLASSIC_EMOJI_BOX: Readonly<BoxStyle> = Object.freeze({ width: 20, height: 20 });
export const LINKED_PICTURE_BOX: Readonly<BoxStyle> = Object.freeze({ width: 100, height: 100 });
export const INLINE_PICTURE_BOX: Readonly<BoxStyle> = Object.freeze({ width: 75, height: 75 });

/**
 * Most styled runs made of one line; the rest of the line is one plain run.
 * A line of codes toggling at every character would otherwise be thousands
 * of elements to draw.
 */
export const MAX_RUNS_PER_LINE = 500;

const { foreground: FOREGROUND, background: BACKGROUND, bold: BOLD, underline: UNDERLINE, italic: ITALIC } = AresCodes;
const LINK_PREFIXES = ['http://', 'https://', 'www.'] as const;

/**
 * Chat text may be in any script and hold emoji, so the interface font is
 * backed by the Noto families (each with its metric-matched fallback face).
 */
export function chatFontFamily(appFont: string): string {
  return networkTextFontStack(appFont);
}

interface Character {
  segment: string;
  index: number;
}

type Splitter = (text: string) => Character[];

/** Longest piece handed to the segmenter at once. */
const SEGMENT_CHUNK = 2048;

/**
 * Grapheme clusters with their offsets. The platform segmenter takes time
 * that grows with the square of the text's length (a 50,000-character text
 * takes seconds), so long texts are segmented in pieces. A piece's last
 * cluster may be cut short by the piece's end, so it is left out and the next
 * piece starts where it started: a cluster start is a break whatever came
 * before, so segmenting from there finds the same clusters. Pieces never end
 * inside a surrogate pair, where a half character would end a cluster early.
 */
export function splitGraphemes(segmenter: Intl.Segmenter, text: string, chunk: number = SEGMENT_CHUNK): Character[] {
  const out: Character[] = [];
  let start = 0;
  let size = chunk;
  while (start < text.length) {
    let end = Math.min(text.length, start + size);
    // Whole code points only: a break is decided by the code points on both sides.
    if (end < text.length && isHighSurrogate(text.charCodeAt(end - 1)) && end - 1 > start) end -= 1;
    const pieces = Array.from(segmenter.segment(text.slice(start, end)));
    if (end === text.length) {
      for (const { segment, index } of pieces) out.push({ segment, index: start + index });
      break;
    }
    if (pieces.length === 1) {
      // One cluster longer than the piece (a letter under thousands of marks): look further.
      size *= 2;
      continue;
    }
    for (let k = 0; k < pieces.length - 1; k++) out.push({ segment: pieces[k].segment, index: start + pieces[k].index });
    start += pieces[pieces.length - 1].index;
    size = chunk;
  }
  return out;
}

function isHighSurrogate(unit: number): boolean {
  return unit >= 0xd800 && unit <= 0xdbff;
}

/**
 * True when every UTF-16 unit of the text is below U+0300 and none is a
 * carriage return. Below the combining marks no character extends or joins a
 * cluster, so each unit is a cluster of its own; only CR LF is one cluster of
 * two. Most room text (Latin script and the control codes) is like this, and
 * the platform segmenter is far slower than walking the units.
 */
export function isOneUnitPerCluster(text: string): boolean {
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit >= 0x300 || unit === 0x0d) return false;
  }
  return true;
}

/** Each UTF-16 unit as a character; only for text where isOneUnitPerCluster holds. */
function splitUnits(text: string): Character[] {
  const out: Character[] = new Array(text.length);
  for (let i = 0; i < text.length; i++) out[i] = { segment: text[i], index: i };
  return out;
}

function makeSplitter(): Splitter {
  if (typeof Intl !== 'undefined' && typeof Intl.Segmenter === 'function') {
    const segmenter = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
    return (text) => (isOneUnitPerCluster(text) ? splitUnits(text) : splitGraphemes(segmenter, text));
  }
  return splitCodePoints;
}

/** Code points with their UTF-16 offsets; used where no grapheme segmentation exists. */
export function splitCodePoints(text: string): Character[] {
  const out: Character[] = [];
  let index = 0;
  for (const segment of text) {
    out.push({ segment, index });
    index += segment.length;
  }
  return out;
}

// One segmenter for the whole program: building it is the expensive part.
const splitCharacters: Splitter = makeSplitter();

/** A colour code as the two characters after 0x03/0x05 spell it; NaN when they spell none. */
function readColorCode(twoCharacters: string): number {
  return Number.parseInt(twoCharacters, 10);
}

/**
 * A parser bound to one font size, font and colour scheme. Make a new one when
 * any of them changes; the emoticon table and the segmenter are shared.
 */
export function createAresParser(settings: ParserSettings, split: Splitter = splitCharacters): AresParser {
  const { fontSize, colorScheme } = settings;
  const fontFamily = chatFontFamily(settings.appFont);
  const dark = colorScheme === 'dark';

  return function parseAresMessages({ text, user, fg, bg }: ParseInput): Run[] {
    const source = text === null || text === undefined ? '' : String(text);
    if (source.length === 0) return [];
    const runs: Run[] = [];
    // Scribbles are "|" and a data URL of hundreds of kilobytes: decide on the
    // first character before segmenting the whole text. Whether "|" stands
    // alone depends only on the character after it.
    const picture = source[0] === '|' && split(source.slice(0, 2))[0].segment === '|';
    const characters = picture ? [] : split(source);

    let bold = false;
    let italic = false;
    let underline = false;
    let foreground = dark && fg === 1 ? '#F5F5F5' : aresColorFor(fg, colorScheme);
    let background = dark && bg === 0 ? '#020618' : aresColorFor(bg, colorScheme);
    let wordStart = true;

    // Runs are joined by identity of the style value: every control code and
    // every link makes a new one, so each starts a new run.
    const makeStyle = (): TextStyle => ({
      color: foreground,
      backgroundColor: background,
      fontWeight: bold ? '800' : '400',
      fontStyle: italic ? 'italic' : 'normal',
      textDecorationLine: underline ? 'underline' : 'none',
      fontSize,
      fontFamily,
    });
    let style = makeStyle();
    let open: { text: string; styles: TextStyle } | null = null;

    const close = () => {
      if (open && open.text.length > 0) runs.push({ type: 'text', text: open.text, styles: open.styles });
      open = null;
    };
    const append = (c: string) => {
      if (open && open.styles === style) {
        open.text += c;
        return;
      }
      close();
      open = { text: c, styles: style };
    };

    if (typeof user === 'string' && user.length > 0) {
      foreground = dark ? '#F5F5F5' : '#2C3E50';
      runs.push({ type: 'text', text: `${user}> `, styles: makeStyle() });
      foreground = dark ? aresColorFor(27, 'dark') : aresColorFor(12, 'light');
      style = makeStyle();
    }

    if (picture) {
      runs.push({ type: 'image', text: source.slice(1), styles: INLINE_PICTURE_BOX });
      return runs;
    }

    for (let i = 0; i < characters.length; i++) {
      const { segment: c, index } = characters[i];
      if (runs.length >= MAX_RUNS_PER_LINE - 1) {
        // The run still open and the rest of the line, as one plain run.
        const held = open as { text: string; styles: TextStyle } | null;
        const rest = (held?.text ?? '') + stripFormatting(source.slice(index));
        if (rest.length > 0) runs.push({ type: 'text', text: rest, styles: held?.styles ?? style });
        return runs;
      }
      switch (c) {
        case FOREGROUND:
        case BACKGROUND: {
          if (i + 2 >= characters.length) {
            wordStart = false;
            break;
          }
          close();
          const code = readColorCode(characters[i + 1].segment + characters[i + 2].segment);
          if (code >= 0 && code <= 45) {
            if (c === FOREGROUND) foreground = aresColorFor(code, colorScheme);
            else background = aresColorFor(code, colorScheme);
          }
          style = makeStyle();
          i += 2;
          break;
        }
        case BOLD:
        case UNDERLINE:
        case ITALIC:
          close();
          if (c === BOLD) bold = !bold;
          else if (c === UNDERLINE) underline = !underline;
          else italic = !italic;
          style = makeStyle();
          break;
        case 'h':
        case 'w': {
          if (wordStart && LINK_PREFIXES.some((prefix) => source.startsWith(prefix, index))) {
            const blank = source.indexOf(' ', index);
            const end = blank < 0 ? source.length : blank;
            const link = source.slice(index, end);
            close();
            style = makeStyle();
            if (isPictureAddress(link)) runs.push({ type: 'image', text: link, styles: LINKED_PICTURE_BOX });
            else runs.push({ type: 'link', text: link, styles: style });
            while (i + 1 < characters.length && characters[i + 1].index < end) i++;
            break;
          }
          wordStart = false;
          append(c);
          break;
        }
        case ':':
        case ';':
        case '(': {
          wordStart = false;
          const code = emoticonMatcher.match(source, index);
          if (code === null) {
            append(c);
            break;
          }
          close();
          runs.push({ type: 'emoji', text: code, styles: gifs.has(code) ? ANIMATED_EMOJI_BOX : CLASSIC_EMOJI_BOX });
          const end = index + code.length;
          while (i + 1 < characters.length && characters[i + 1].index < end) i++;
          break;
        }
        case ' ':
          wordStart = true;
          append(c);
          close();
          break;
        case '|':
          // A "|" first in the text was handled above; anywhere else it is not shown.
          break;
        default:
          wordStart = false;
          append(c);
      }
    }
    close();
    return runs;
  };
}
