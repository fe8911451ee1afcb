import { describe, expect, it } from 'vitest';
import {
  ANIMATED_EMOJI_BOX,
  CLASSIC_EMOJI_BOX,
  INLINE_PICTURE_BOX,
  LINKED_PICTURE_BOX,
  MAX_RUNS_PER_LINE,
  chatFontFamily,
  createAresParser,
  isOneUnitPerCluster,
  splitCodePoints,
  splitGraphemes,
  type Run,
  type TextStyle,
} from './parseAresMessages';
import type { ColorScheme } from './palettes';

const C = '\u0003';
const B = '\u0005';
const BOLD = '\u0006';
const UL = '\u0007';
const IT = '\u0009';

const FONT = chatFontFamily('Fira Code');

function parser(scheme: ColorScheme = 'light') {
  return createAresParser({ fontSize: 16, appFont: 'Fira Code', colorScheme: scheme });
}

function style(color: string, extra: Partial<TextStyle> = {}): TextStyle {
  return {
    color,
    backgroundColor: '#F5F5F5',
    fontWeight: '400',
    fontStyle: 'normal',
    textDecorationLine: 'none',
    fontSize: 16,
    fontFamily: FONT,
    ...extra,
  };
}

const text = (t: string, s: TextStyle): Run => ({ type: 'text', text: t, styles: s });
const link = (t: string, s: TextStyle): Run => ({ type: 'link', text: t, styles: s });
const emoji = (code: string, animated = false): Run => ({
  type: 'emoji',
  text: code,
  styles: animated ? ANIMATED_EMOJI_BOX : CLASSIC_EMOJI_BOX,
});
const image = (address: string, inline = false): Run => ({
  type: 'image',
  text: address,
  styles: inline ? INLINE_PICTURE_BOX : LINKED_PICTURE_BOX,
});

const BLACK = style('#000000');

describe('parseAresMessages: whole run lists (light theme, fg 1, bg 0)', () => {
  const cases: Array<[string, unknown, Run[]]> = [
    ['empty text', '', []],
    ['null reads as empty', null, []],
    ['a number is read as a string', 42, [text('42', BLACK)]],
    ['only control codes', `${BOLD}${UL}${IT}${C}04${B}12${BOLD}`, []],
    ['one word', 'hola', [text('hola', BLACK)]],
    ['each word keeps its trailing blank', 'hola que tal', [text('hola ', BLACK), text('que ', BLACK), text('tal', BLACK)]],
    [
      'three blanks: word with one blank, two one-blank runs, word',
      'a   b',
      [text('a ', BLACK), text(' ', BLACK), text(' ', BLACK), text('b', BLACK)],
    ],
    ['colour 04 then hola', `${C}04hola`, [text('hola', style('#FF0000'))]],
    ['colour x4 is not a number: colour kept, x4 hidden', `${C}x4hola`, [text('hola', BLACK)]],
    ['colour 99 out of range: kept, digits hidden', `${C}99hola`, [text('hola', BLACK)]],
    ['colour -1 out of range: kept, digits hidden', `${C}-1hola`, [text('hola', BLACK)]],
    ['leading blank in the colour digits', `${C} 4hola`, [text('hola', style('#FF0000'))]],
    ['colour 4x reads 4', `${C}4xhola`, [text('hola', style('#FF0000'))]],
    ['code with one character left: dropped, character shown', `hola${C}4`, [text('hola4', BLACK)]],
    ['code at the very end: dropped', `hola${C}`, [text('hola', BLACK)]],
    ['background colour', `${B}08hola`, [text('hola', { ...BLACK, backgroundColor: '#FFFF00' })]],
    [
      'bold, underline, italic toggle and every code starts a run',
      `a${BOLD}b${BOLD}c${UL}d${IT}e`,
      [
        text('a', BLACK),
        text('b', style('#000000', { fontWeight: '800' })),
        text('c', BLACK),
        text('d', style('#000000', { textDecorationLine: 'underline' })),
        text('e', style('#000000', { textDecorationLine: 'underline', fontStyle: 'italic' })),
      ],
    ],
    ['a code that changes nothing still splits the word', `ab${C}01cd`, [text('ab', BLACK), text('cd', BLACK)]],
    ['"|" first: one 75 px picture of the rest, nothing else parsed', `|https://x/a.png ${BOLD}:)`, [image(`https://x/a.png ${BOLD}:)`, true)]],
    ['"|" inside a word disappears and the letters join', 'ab|cd', [text('abcd', BLACK)]],
    ['secure .png address: 100 px picture', 'https://example.org/cat.png', [image('https://example.org/cat.png')]],
    ['plain http .png: link', 'http://example.org/cat.png', [link('http://example.org/cat.png', BLACK)]],
    ['capital .PNG: link', 'https://example.org/cat.PNG', [link('https://example.org/cat.PNG', BLACK)]],
    ['.png.html still a picture', 'https://example.org/cat.png.html', [image('https://example.org/cat.png.html')]],
    ['picture with a query', 'https://e.org/p/c.jpeg?w=10 ok', [image('https://e.org/p/c.jpeg?w=10'), text(' ', BLACK), text('ok', BLACK)]],
    ['www. at word start: link', 'see www.example.org', [text('see ', BLACK), link('www.example.org', BLACK)]],
    ['www. inside a word: text', 'xwww.example.org', [text('xwww.example.org', BLACK)]],
    ['www. after an opening parenthesis: text', '(www.example.org', [text('(www.example.org', BLACK)]],
    ['http inside a word: text', 'ahttp://x.org', [text('ahttp://x.org', BLACK)]],
    [
      'a link runs to the first blank, codes included',
      `https://x.org/${BOLD}a b`,
      [link(`https://x.org/${BOLD}a`, BLACK), text(' ', BLACK), text('b', BLACK)],
    ],
    [':D and :d give the run :d', ':D :d', [emoji(':d'), text(' ', BLACK), emoji(':d')]],
    ['(HUG) in capitals gives (hug)', '(HUG)', [emoji('(hug)', true)]],
    ['clock time: no emoticon', 'a las 10:30', [text('a ', BLACK), text('las ', BLACK), text('10:30', BLACK)]],
    ['(1) is a classic emoticon', '(1)', [emoji('(1)')]],
    ['emoticon inside a word', 'hola:)que', [text('hola', BLACK), emoji(':)'), text('que', BLACK)]],
    ['first code in table order wins: ":-)" before ":-("', ':-):-(', [emoji(':-)'), emoji(':-(')]],
    ['":" without a code is kept', 'a: b', [text('a: ', BLACK), text('b', BLACK)]],
    ['emoticon right after a link word', 'www.x.org:)', [link('www.x.org:)', BLACK)]],
  ];
  it.each(cases)('%s', (_name, input, expected) => {
    expect(parser('light')({ text: input, fg: 1, bg: 0 })).toEqual(expected);
  });
});

describe('parseAresMessages: the dark theme', () => {
  const DARK = { backgroundColor: '#020618' };
  const cases: Array<[string, string, number, number, Run[]]> = [
    ['fg 1 becomes #F5F5F5 and bg 0 #020618', 'hola', 1, 0, [text('hola', style('#F5F5F5', DARK))]],
    ['colour 04 uses the dark twin', `${C}04hola`, 1, 0, [text('hola', style('#FF7070', DARK))]],
    ['x4 keeps the colour', `${C}x4hola`, 1, 0, [text('hola', style('#F5F5F5', DARK))]],
    ['fg 12 gives the dark twin of blue', 'a', 12, 0, [text('a', style('#9090FF', DARK))]],
    ['bg code 8 in the dark palette', `${B}08a`, 1, 0, [text('a', style('#F5F5F5', { backgroundColor: '#FFFF90' }))]],
    ['an initial fg out of range', 'a', 77, 0, [text('a', style('#2C3E50', DARK))]],
  ];
  it.each(cases)('%s', (_name, input, fg, bg, expected) => {
    expect(parser('dark')({ text: input, fg, bg })).toEqual(expected);
  });
});

describe('parseAresMessages: the sender prefix', () => {
  it.each([
    ['light', '#2C3E50', '#0000FF', '#F5F5F5'],
    ['dark', '#F5F5F5', '#70E0E0', '#020618'],
  ] as const)('in the %s theme the name is %s and the body %s whatever fg says', (scheme, nameColour, bodyColour, bg) => {
    const runs = parser(scheme)({ text: 'hola', user: 'ana', fg: 4, bg: 0 });
    expect(runs).toEqual([text('ana> ', style(nameColour, { backgroundColor: bg })), text('hola', style(bodyColour, { backgroundColor: bg }))]);
  });

  it('an empty sender adds no prefix; an empty text with a sender yields nothing', () => {
    expect(parser()({ text: 'hola', user: '', fg: 12, bg: 0 })).toEqual([text('hola', style('#0000FF'))]);
    expect(parser()({ text: '', user: 'ana', fg: 12, bg: 0 })).toEqual([]);
  });

  it('a scribble: prefix then one inline picture', () => {
    expect(parser()({ text: '|data:image/png;base64,AAAA', user: 'ana', fg: 12, bg: 0 })).toEqual([
      text('ana> ', style('#2C3E50')),
      image('data:image/png;base64,AAAA', true),
    ]);
  });

  it('the sender name is plain text even when it looks like markup or holds codes', () => {
    const runs = parser()({ text: 'x', user: `<b>${C}04`, fg: 12, bg: 0 });
    expect(runs[0]).toEqual(text(`<b>${C}04> `, style('#2C3E50')));
  });
});

describe('parseAresMessages: settings', () => {
  it('font size and font are in every text style', () => {
    const p = createAresParser({ fontSize: 22, appFont: 'Dancing Script', colorScheme: 'light' });
    const [run] = p({ text: 'a', fg: 1, bg: 0 });
    expect(run.styles).toMatchObject({
      fontSize: 22,
      fontFamily:
        '"Dancing Script", "Dancing Script Fallback", "Noto Sans", "Noto Sans Fallback", "Noto Sans JP", "Noto Sans JP Fallback", ' +
        '"Noto Sans Symbols 2", "Noto Sans Symbols 2 Fallback", "Noto Color Emoji", "Noto Color Emoji Fallback", sans-serif',
    });
  });

  it('grapheme clusters stay whole; without segmentation, code points', () => {
    const family = '\u{1F468}\u200D\u{1F469}\u200D\u{1F467}';
    expect(parser()({ text: `${family}:)`, fg: 1, bg: 0 })).toEqual([text(family, BLACK), emoji(':)')]);
    const p = createAresParser({ fontSize: 16, appFont: 'Fira Code', colorScheme: 'light' }, splitCodePoints);
    expect(p({ text: `e\u0301${C}04x`, fg: 1, bg: 0 })).toEqual([text('e\u0301', BLACK), text('x', style('#FF0000'))]);
    expect(splitCodePoints('a\u{1F600}b')).toEqual([
      { segment: 'a', index: 0 },
      { segment: '\u{1F600}', index: 1 },
      { segment: 'b', index: 3 },
    ]);
  });

  it('long texts are segmented in pieces with the same clusters as in one go', () => {
    const segmenter = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
    const tricky = [
      '\u{1F1EA}\u{1F1F8}\u{1F1EB}\u{1F1F7}\u{1F1E9}', // flags and a lone regional indicator
      '\u{1F468}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466}',
      'e\u0301\u0302\u0303',
      '\r\n',
      'Z' + '\u0336'.repeat(40),
      '\u0915\u094D\u0937',
      ' \u0301',
      'abc',
    ];
    const text = Array.from({ length: 60 }, (_, k) => tricky[(k * 7) % tricky.length]).join('');
    const whole = Array.from(segmenter.segment(text), ({ segment, index }) => ({ segment, index }));
    for (const chunk of [1, 2, 3, 5, 8, 13, 64]) expect(splitGraphemes(segmenter, text, chunk)).toEqual(whole);
  });

  it('texts split unit by unit give the same runs as through the segmenter', () => {
    // The shortcut for text below U+0300 must find exactly the segmenter's clusters.
    const segmenter = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
    const viaSegmenter = createAresParser({ fontSize: 16, appFont: 'Fira Code', colorScheme: 'light' }, (t) => splitGraphemes(segmenter, t));
    const texts = [
      `${BOLD}hola${BOLD} ${C}04qué tal ${B}08la tarde :) (hug) ñandú`,
      'línea\r\notra\r\n',
      'a\rb\nc',
      `ÿ\u00AD\u0085${IT}x${UL}y www.e.org https://e.org/a.png`,
      'e\u0301 fuera del atajo',
      Array.from({ length: 0x300 }, (_, k) => String.fromCharCode(k)).join(''),
    ];
    for (const text of texts) expect(parser()({ text, user: 'ana', fg: 1, bg: 0 })).toEqual(viaSegmenter({ text, user: 'ana', fg: 1, bg: 0 }));
    expect([isOneUnitPerCluster('qué ñ\u0006'), isOneUnitPerCluster('a\r\n'), isOneUnitPerCluster('e\u0301')]).toEqual([true, false, false]);
  });

  it('a colour code reads two whole characters, also when one is an emoji', () => {
    expect(parser()({ text: `${C}\u{1F600}4hola`, fg: 1, bg: 0 })).toEqual([text('hola', BLACK)]);
  });
});

describe('parseAresMessages: hostile texts', () => {
  const p = parser();

  it.each(['<img src=x onerror=alert(1)>', '<script>alert(1)</script>', '"><svg/onload=alert(1)>', '&lt;b&gt;'])(
    'markup stays characters of text runs: %s',
    (hostile) => {
      const runs = p({ text: hostile, fg: 1, bg: 0 });
      expect(runs.every((r) => r.type === 'text' || r.type === 'emoji')).toBe(true);
      expect(
        runs
          .filter((r) => r.type === 'text')
          .map((r) => r.text)
          .join(''),
      ).toBe(hostile.replace(/\(1\)/g, ''));
    },
  );

  it.each(['javascript:alert(1)', 'data:text/html,<script>alert(1)</script>', 'vbscript:x'])('%s is never a link', (hostile) => {
    expect(p({ text: hostile, fg: 1, bg: 0 }).some((r) => r.type === 'link' || r.type === 'image')).toBe(false);
  });

  it('a link run always starts with http://, https:// or www.', () => {
    const runs = p({ text: 'www.javascript:alert(1) https://x/"onmouseover="a', fg: 1, bg: 0 });
    const links = runs.filter((r) => r.type === 'link');
    expect(links.map((r) => r.text)).toEqual(['www.javascript:alert(1)', 'https://x/"onmouseover="a']);
  });

  it('10,000 emoticon codes in one line: the first ones are pictures, the rest plain text, quickly', () => {
    const started = performance.now();
    const runs = p({ text: ':)'.repeat(5000) + '(hug)'.repeat(5000), fg: 1, bg: 0 });
    expect(runs).toHaveLength(MAX_RUNS_PER_LINE);
    expect(runs[0]).toEqual(emoji(':)'));
    expect(runs[MAX_RUNS_PER_LINE - 2]).toEqual(emoji(':)'));
    expect(runs.at(-1)!.text).toBe(':)'.repeat(5000 - MAX_RUNS_PER_LINE + 1) + '(hug)'.repeat(5000));
    // Generous: a quadratic parse of this line takes tens of seconds.
    expect(performance.now() - started).toBeLessThan(5000);
  });

  it('a very long word is one run and a very long link one link', () => {
    const word = 'a'.repeat(50_000);
    expect(p({ text: word, fg: 1, bg: 0 })).toEqual([text(word, BLACK)]);
    const long = 'https://' + 'https://x/'.repeat(5_000);
    expect(p({ text: long, fg: 1, bg: 0 })).toEqual([link(long, BLACK)]);
  });
});

describe('parseAresMessages: a line of many styles', () => {
  it(`draws at most ${MAX_RUNS_PER_LINE} runs, the rest as one plain run without codes`, () => {
    // Bold toggled around every letter: one run per letter.
    const letters = Array.from({ length: 2000 }, (_, i) => String.fromCharCode(97 + (i % 26)));
    const line = letters.map((l) => `${BOLD}${l}`).join('') + ` ${C}04fin`;
    const runs = parser()({ text: line, fg: 1, bg: 0 });
    expect(runs).toHaveLength(MAX_RUNS_PER_LINE);
    expect(
      runs
        .slice(0, MAX_RUNS_PER_LINE - 1)
        .map((r) => r.text)
        .join(''),
    ).toBe(letters.slice(0, MAX_RUNS_PER_LINE - 1).join(''));
    const last = runs.at(-1)!;
    expect(last.type).toBe('text');
    expect(last.text).toBe(`${letters.slice(MAX_RUNS_PER_LINE - 1).join('')} fin`);
  });

  it('a line under the limit is untouched', () => {
    const line = Array.from({ length: 100 }, (_, i) => `${BOLD}${String.fromCharCode(97 + (i % 26))}`).join('');
    expect(parser()({ text: line, fg: 1, bg: 0 })).toHaveLength(100);
  });
});
