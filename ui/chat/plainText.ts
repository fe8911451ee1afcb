// Formatted text shown as plain text (a saved room's name): colour codes go
// with the two characters they read, the other control characters alone.
import { stripAresUnicodes } from '../protocol/formatting';

export function stripFormatting(text: string): string {
  const characters = Array.from(text);
  let out = '';
  for (let i = 0; i < characters.length; i++) {
    const c = characters[i];
    if ((c === '\u0003' || c === '\u0005') && i + 2 < characters.length) {
      i += 2;
      continue;
    }
    out += c;
  }
  return stripAresUnicodes(out);
}
