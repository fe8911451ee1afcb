// The parser bound to the current font size, font and colour scheme. Every
// item shares one parser per combination, so the parser's identity changes
// exactly when one of the three does, and memoised items re-parse then only.
import { useMemo } from 'react';
import { preferences } from '../../state/profile/preferences';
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

/**
 * The current parser. One store subscription per caller, selecting the shared
 * parser itself: a message list mounts one of these per message.
 */
export function useAresMessages(): { parseAresMessages: AresParser } {
  const parseAresMessages = preferences((s) =>
    aresParserFor({ fontSize: s.fontSize, appFont: s.appFont, colorScheme: s.enableDarkMode === true ? 'dark' : 'light' }),
  );
  return useMemo(() => ({ parseAresMessages }), [parseAresMessages]);
}
