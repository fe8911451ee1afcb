// Font stacks built on the shipped families (theme/fonts.css). Every family
// has a "<Family> Fallback" face: a local font scaled to the web font's
// metrics, shown until the web font has loaded so nothing jumps on the swap.
import { availableFonts } from '../state/profile/identity';

/** The families shipped besides the twenty interface fonts, for text from the network. */
export const NOTO_FAMILIES = ['Noto Sans', 'Noto Sans JP', 'Noto Sans Symbols 2', 'Noto Color Emoji'] as const;

const quoted = (family: string) => `"${family}", "${family} Fallback"`;

/**
 * The interface font for a font name: the family, its fallback face, then its
 * generic family. Any name that is not one of the twenty gives Inter.
 */
export function appFontStack(name: unknown): string {
  const font = availableFonts.find((f) => f.name === name) ?? availableFonts[0];
  return `${quoted(font.name)}, ${font.generic}`;
}

/**
 * The stack for text that comes from the network (chat text, room names):
 * the interface font, then the Noto families so any script and emoji can be
 * drawn, then sans-serif.
 */
export function networkTextFontStack(name: unknown): string {
  const font = availableFonts.find((f) => f.name === name) ?? availableFonts[0];
  return [quoted(font.name), ...NOTO_FAMILIES.map(quoted), 'sans-serif'].join(', ');
}
