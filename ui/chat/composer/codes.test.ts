import { describe, expect, it } from 'vitest';
import { colorCode, STYLE_CODES } from './codes';

describe('formatting codes the toolbar appends', () => {
  it.each([
    ['fgColors', 7, '\u000307'],
    ['bgColors', 12, '\u000512'],
    ['fgColors', 0, '\u000300'],
    ['bgColors', 45, '\u000545'],
    // 42 has the same colour as 34: the position itself is what is sent.
    ['fgColors', 42, '\u000342'],
  ] as const)('%s swatch %i gives %j', (menu, position, code) => {
    expect(colorCode(menu, position)).toBe(code);
  });

  it('B, C and U are bold, italic and underline', () => {
    expect(STYLE_CODES).toEqual({ B: '\u0006', C: '\u0009', U: '\u0007' });
  });
});
