// The parser bound to the current font size, font and colour scheme. Every
// item shares one parser per combination, so the parser's identity changes
// exactly when one of the three does, and memoised items re-parse then only.
import { useMemo } from 'react';
import { preferences } from '../state/preferences';
import { useTheme } from '../theme/useTheme';
import { createAresParser, type AresParser, type ParserSettings } from './parseAresMessages';

const parsers = new Map<string, AresParser>();

/** One parser per settings, shared by every caller. */
export function aresParserFor(settings: ParserSettings): AresParser {
  const key = `${settings.fontSize}|${settings.appFont}|${settings.colorScheme}`;
  let parser = parsers.get(key);
  if (!parser) {
    // A handful of combinations at most in a session; keep the cache small anyway.
    if (parsers.size >= 16) parsers.clear();
    parser = createAresParser(settings);
    parsers.set(key, parser);
  }
  return parser;
}

export function useAresMessages(): { parseAresMessages: AresParser } {
  const fontSize = preferences((s) => s.fontSize);
  const appFont = preferences((s) => s.appFont);
  const { colorScheme } = useTheme();
  return useMemo(
    () => ({ parseAresMessages: aresParserFor({ fontSize, appFont, colorScheme }) }),
    [fontSize, appFont, colorScheme],
  );
}
