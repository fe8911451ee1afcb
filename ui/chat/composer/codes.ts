// The formatting codes the toolbar appends to the end of the text.
import { AresCodes } from '../../protocol/formatting';

export type ColorMenu = 'fgColors' | 'bgColors';
export type StyleLetter = 'B' | 'C' | 'U';

/**
 * U+0003 (text) or U+0005 (background) and the palette position as two
 * digits. Built from the position itself: looking the colour up by value
 * would turn swatch 42 into 34, which has the same colour.
 */
export function colorCode(menu: ColorMenu, position: number): string {
  const prefix = menu === 'fgColors' ? AresCodes.foreground : AresCodes.background;
  return prefix + String(position).padStart(2, '0');
}

export const STYLE_CODES: Readonly<Record<StyleLetter, string>> = Object.freeze({
  B: AresCodes.bold,
  C: AresCodes.italic,
  U: AresCodes.underline,
});
