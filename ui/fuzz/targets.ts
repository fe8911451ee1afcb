// What the fuzzer runs: the room frame parser and the chat text parser, each
// with the promises it must keep whatever arrives. A broken promise throws,
// which the fuzzer reports as a crash with the input that caused it.
import { createAresParser, type Run } from '../shared/formatted/parseAresMessages';
import { HANDLED_KEYWORDS } from '../session/sessionDispatch';
import { parseAresPacket } from '../protocol/parser';
import type { FuzzTarget } from './engine';

// The runner imports the engine from this bundle, so both share one build.
export { fuzz } from './engine';

function fail(what: string, detail: unknown): never {
  throw new Error(`${what}: ${JSON.stringify(detail)}`);
}

/**
 * The splitting rule written the slow, obvious way: the first two colons,
 * the comma-separated lengths read with parseInt (negative or unreadable: 0),
 * fields cut one after another. The parser's fast path must agree with it.
 */
export function splitFrameSlowly(frame: string): { keyword: string; fields: string[] } | null {
  const first = frame.indexOf(':');
  if (first < 0) return null;
  const keyword = frame.slice(0, first);
  const second = frame.indexOf(':', first + 1);
  if (second < 0) return { keyword, fields: [] };
  const payload = frame.slice(second + 1);
  let position = 0;
  const fields = frame
    .slice(first + 1, second)
    .split(',')
    .map((entry) => {
      const value = parseInt(entry, 10);
      const length = value > 0 ? value : 0;
      const field = payload.slice(position, position + length);
      position += field.length;
      return field;
    });
  return { keyword, fields };
}

export const packetTarget: FuzzTarget = {
  name: 'parseAresPacket',
  modules: ['protocol/parser.ts'],
  // Long enough for many fields and lengths past 15 digits; longer inputs only slow the search.
  maxLength: 256,
  run(frame) {
    const packet = parseAresPacket(frame);
    const expected = splitFrameSlowly(frame);
    if (packet === null || expected === null) {
      if (packet !== expected) fail('a frame read as a packet only one way', { frame, packet, expected });
      return;
    }
    if (packet.keyword !== expected.keyword) fail('keyword differs', { frame, packet, expected });
    const { fields } = packet;
    if (!Array.isArray(fields) || fields.length !== expected.fields.length) fail('field count differs', { frame, packet, expected });
    for (let i = 0; i < fields.length; i++) {
      if (typeof fields[i] !== 'string' || fields[i] !== expected.fields[i]) fail(`field ${i} differs`, { frame, packet, expected });
    }
  },
  seeds: [
    '',
    'ACK:',
    'USERLIST_END:',
    'PUBLIC:3,5:anahello',
    'PUBLIC:99999999999999999999,-5:ana',
    'JOIN:3,1:ana0',
    'USERINFO:3,4,4,0,1,1,0:anahola QUJD102',
    'REDIRECT:9,4,4:127.0.0.15001Sala',
    'PM_AUDIO_BLOCK:3,10:anadata:audio',
    'EMOTE:3:ana',
    'NOSUCH:x,,1e9, 3,2.5:abc:def,ghi',
    'PUBLIC:2,2:😀😀',
  ],
  dictionary: [...HANDLED_KEYWORDS, ':', ',', ':,', ',:', '::', ' ', '😀', '\ud800', '\udc00', 'data:image/png;base64,'],
};

const lightParser = createAresParser({ fontSize: 16, appFont: 'Inter', colorScheme: 'light' });
const darkParser = createAresParser({ fontSize: 16, appFont: 'Inter', colorScheme: 'dark' });
const RUN_TYPES = new Set(['text', 'link', 'emoji', 'image']);
const CONTROL_CODES = /[\u0003\u0005\u0006\u0007\u0009]/;
const USER_MARK = '\u0001';

/** Whether `part` can be found in `whole` in order, not necessarily side by side. */
function isSubsequence(part: string, whole: string): boolean {
  let j = 0;
  for (let i = 0; i < part.length; i++) {
    j = whole.indexOf(part[i], j);
    if (j < 0) return false;
    j++;
  }
  return true;
}

function checkRuns(runs: Run[], text: string, user: string, input: string): void {
  if (!Array.isArray(runs)) fail('not a list of runs', { input });
  let body = runs;
  if (text === '') {
    if (runs.length > 0) fail('an empty text gave runs', { input, runs });
    return;
  }
  if (user !== '') {
    if (runs[0]?.type !== 'text' || runs[0].text !== `${user}> `) fail('the sender prefix is not the first run', { input, runs });
    body = runs.slice(1);
  }
  let shown = '';
  for (const run of body) {
    if (!RUN_TYPES.has(run.type) || typeof run.text !== 'string') fail('a run of unknown shape', { input, run });
    if (run.type === 'text') {
      if (run.text === '') fail('an empty text run', { input, runs });
      if (CONTROL_CODES.test(run.text)) fail('a control code left in a text run', { input, run });
      if (typeof run.styles.color !== 'string' || typeof run.styles.backgroundColor !== 'string') fail('a colour that is not a text', { input, run });
      shown += run.text;
    } else {
      // Emoticon codes match in any case and come out in the table's spelling.
      const found = run.type === 'emoji' ? text.toLowerCase().includes(run.text.toLowerCase()) : text.includes(run.text);
      if (!found) fail(`a ${run.type} run not taken from the text`, { input, run });
      const styles = run.styles;
      const drawable = 'color' in styles ? typeof styles.color === 'string' : styles.width > 0 && styles.height > 0;
      if (!drawable) fail('a run without a size or colour', { input, run });
    }
  }
  if (!isSubsequence(shown, text)) fail('text runs show what the text does not hold', { input, runs });
}

export const messagesTarget: FuzzTarget = {
  name: 'parseAresMessages',
  modules: ['chat/parseAresMessages.ts', 'chat/emoticons.ts', 'chat/pictures.ts', 'chat/palettes.ts'],
  // Grapheme segmentation costs microseconds per character; short texts reach every branch sooner.
  maxLength: 256,
  run(input) {
    // "user \u0001 text", with the colour codes taken from the input's first units.
    const mark = input.indexOf(USER_MARK);
    const user = mark < 0 ? '' : input.slice(0, mark);
    const text = mark < 0 ? input : input.slice(mark + 1);
    const fg = ((input.charCodeAt(0) || 0) % 50) - 2;
    const bg = ((input.charCodeAt(1) || 0) % 50) - 2;
    // The dark scheme has its own rules for the default colours 1 and 0.
    const dark = input.length % 2 === 1;
    const parse = dark ? darkParser : lightParser;
    checkRuns(parse({ text, user, fg: dark && fg % 3 === 0 ? 1 : fg, bg: dark && bg % 3 === 0 ? 0 : bg }), text, user, input);
  },
  seeds: [
    '',
    'hola',
    `ana${USER_MARK}hola`,
    '\u000304rojo \u000512fondo \u0006negrita\u0006 \u0007sub\u0007 \u0009it\u0009',
    'mira http://example.com/x y www.ejemplo.es',
    'foto https://example.com/a.jpg',
    ':) ;) :( (cat) :D',
    '|data:image/png;base64,iVBORw0KGgo=',
    'a|b',
    '\u0003',
    '\u00030',
    '\u000399x',
    '😀 👨‍👩‍👧 🇪🇸 é',
    'https://www.youtube.com/watch?v=dQw4w9WgXcQ',
  ],
  dictionary: [
    '\u0003',
    '\u0005',
    '\u0006',
    '\u0007',
    '\u0009',
    '\u000304',
    '\u000545',
    '\u000346',
    '\u0003-1',
    '\u0003 1',
    'http://',
    'https://',
    'www.',
    'www.x',
    '|',
    'data:image/png;base64,',
    '.jpg',
    '.gif',
    '.png',
    '?x=1',
    'youtube.com/watch?v=',
    'youtu.be/',
    ':)',
    ':(',
    ';)',
    ':D',
    '(cat)',
    '(h)',
    '(y)',
    ':',
    ';',
    '(',
    ' ',
    '> ',
    USER_MARK,
    '\u0301',
    '\u200d',
    '👨‍👩‍👧',
    '🇪🇸',
    '😀',
    '\ud83d',
    '\ude00',
    '\r\n',
  ],
};

export const targets: readonly FuzzTarget[] = [packetTarget, messagesTarget];
