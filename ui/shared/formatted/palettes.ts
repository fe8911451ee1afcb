// The two 46-colour chat palettes. Colour codes in room text address the light
// palette (aresColors, shared with the encoder); while the dark scheme is on,
// the same code is drawn with its dark twin so text stays readable on a dark
// background.
import { aresColors } from '../../protocol/formatting';

export type ColorScheme = 'light' | 'dark';

export const aresDarkColors: readonly string[] = Object.freeze([
  '#F0F0F0',
  '#2C3E50',
  '#8090FF',
  '#70C070',
  '#FF7070',
  '#905050',
  '#B070B0',
  '#FFB060',
  '#FFFF90',
  '#90FF90',
  '#70B0B0',
  '#70FFFF',
  '#9090FF',
  '#FF90FF',
  '#909090',
  '#B0B0B0',
  '#FF9050',
  '#B07050',
  '#70C0C0',
  '#9070D0',
  '#FF7070',
  '#70B070',
  '#B080D0',
  '#FF90FF',
  '#70A0A0',
  '#B0C0D0',
  '#90FF90',
  '#70E0E0',
  '#D0B080',
  '#90FF90',
  '#D0B060',
  '#D070D0',
  '#90C0FF',
  '#FFD080',
  '#FFA070',
  '#B090D0',
  '#90A050',
  '#D0A0A0',
  '#B0A0A0',
  '#70C070',
  '#A090D0',
  '#70FF90',
  '#FFA070',
  '#E090E0',
  '#F0E0C0',
  '#90D070',
]);

/** Colour used for a code outside 0..45. */
const OUT_OF_RANGE: Record<ColorScheme, string> = { light: '#F5F5F5', dark: '#2C3E50' };

export function paletteFor(scheme: ColorScheme): readonly string[] {
  return scheme === 'dark' ? aresDarkColors : aresColors;
}

/** The screen colour of a colour code under a scheme. */
export function aresColorFor(code: number, scheme: ColorScheme): string {
  if (Number.isInteger(code) && code >= 0 && code < aresColors.length) return paletteFor(scheme)[code];
  return OUT_OF_RANGE[scheme];
}
