import { describe, expect, it } from 'vitest';
import { blanksLookCollapsed, drawnRuns, leadingBlanksHeld, staysWhole, textStretches } from './lineRuns';
import { createAresParser, type Run, type TextStyle } from './parseAresMessages';

const FG = '\u0003';
const BG = '\u0005';
const BOLD = '\u0006';
const UNDERLINE = '\u0007';

const parse = createAresParser({ fontSize: 16, appFont: 'Inter', colorScheme: 'light' });
const runsOf = (text: string, user?: string) => parse({ text, user, fg: 12, bg: 0 });
const drawn = (text: string, user?: string) => drawnRuns(runsOf(text, user)).map((r) => [r.type, r.text]);

describe('words the browser never breaks', () => {
  it.each([
    ['hola', true],
    ['qué', true],
    ['Ελληνικά', true],
    ['привет', true],
    ['10:30', true],
    ['3,5', true],
    ["l'eau", true],
    ['usuario_7>', true],
    ['ayer?', true],
    ['¿qué', true],
    ['¡hola!!', true],
    ['(beer)', true],
    ['«hola»', true],
    ['fin.)', true],
    // a break may open after a hyphen, a slash before digits, "?" inside a word, an opening bracket after a letter
    ['bien-venidos', false],
    ['1/2', false],
    ['qué?no', false],
    ['x(y', false],
    ['!(', false],
    // other scripts and emoji break between letters; unusual spaces are break points
    ['日本語', false],
    ['a😀b', false],
    ['a\u2009b', false],
    ['a\u00ADb', false],
  ])('%s stays whole: %s', (word, whole) => {
    expect(staysWhole(word)).toBe(whole);
  });
});

describe('text stretches', () => {
  it.each([
    ['hola que tal ', [['hola que tal ', false]]],
    ['a    b', [['a    b', false]]],
    [
      'bien-venidos a casa',
      [
        ['bien-venidos', true],
        [' a casa', false],
      ],
    ],
    [
      'ver 日本語 y 1/2 ',
      [
        ['ver ', false],
        ['日本語', true],
        [' y ', false],
        ['1/2', true],
        [' ', false],
      ],
    ],
    ['x-y', [['x-y', true]]],
    ['', []],
  ])('%j', (text, expected) => {
    const stretches = textStretches(text);
    expect(stretches.map((s) => [s.text, s.keepWhole])).toEqual(expected);
    expect(stretches.map((s) => s.text).join('')).toBe(text);
  });

  it.each([
    [
      '  fondo amarillo ',
      [
        ['  fondo', true],
        [' amarillo ', false],
      ],
    ],
    [
      ' x-y z',
      [
        [' x-y', true],
        [' z', false],
      ],
    ],
    ['   ', [['   ', true]]],
    ['sin blanco delante', [['sin blanco delante', false]]],
  ])('%j with its leading blanks held', (text, expected) => {
    const stretches = textStretches(text, true);
    expect(stretches.map((s) => [s.text, s.keepWhole])).toEqual(expected);
    expect(stretches.map((s) => s.text).join('')).toBe(text);
  });
});

describe('runs as drawn', () => {
  it('words of one style value become one run; emoticons and links stay between them', () => {
    expect(drawn('hola a todos :) mira www.e.org ya', 'ana')).toEqual([
      ['text', 'ana> '],
      ['text', 'hola a todos '],
      ['emoji', ':)'],
      ['text', ' mira '],
      ['link', 'www.e.org'],
      ['text', ' ya'],
    ]);
  });

  it('a control code splits words even when it changes nothing visible', () => {
    // Same colour twice: two style values. Within a word, the letters stay in two runs (drawn side by side).
    expect(drawn(`ab${FG}12cd ef`)).toEqual([
      ['text', 'ab'],
      ['text', 'cd ef'],
    ]);
  });

  it.each([
    ['a blank between two colours joins a neighbour', `${FG}04rojo${FG}03 verde`, [['rojo '], ['verde']]],
    ['a blank after bold text is narrower: kept apart', `${BOLD}negrita${BOLD} normal`, [['negrita'], [' normal']]],
    ['a blank on a background of its own: kept apart', `uno${BG}08 dos`, [['uno'], [' dos']]],
    ['an underlined blank shows its colour: kept apart', `${UNDERLINE}${FG}04a${FG}03 ${FG}04b`, [['a'], [' '], ['b']]],
    ['an underlined blank in the same colour: joined', `${UNDERLINE}a${FG}12 ${FG}12b`, [['a '], ['b']]],
  ])('%s', (_case, text, expected) => {
    expect(drawn(text).map(([, t]) => [t])).toEqual(expected);
  });

  it('leaves the parser runs untouched and skips empty runs', () => {
    const runs = runsOf('hola que tal', 'ana');
    const copy = runs.map((r) => ({ ...r }));
    const style = runs[1].styles;
    const withEmpty: Run[] = [...runs, { type: 'text', text: '', styles: style as TextStyle }];
    const out = drawnRuns(withEmpty);
    expect(out.map((r) => r.text)).toEqual(['ana> ', 'hola que tal']);
    expect(runs).toEqual(copy);
    // A run that nothing joined is passed on as it is.
    expect(out[0]).toBe(runs[0]);
  });

  it('leading blanks are held with their word only after a piece on another background', () => {
    const pieces = drawnRuns(runsOf(`fin   ${BG}08 fondo ${BG}00 normal`));
    expect(pieces.map((r) => r.text)).toEqual(['fin   ', ' fondo ', ' normal']);
    expect(pieces.map((r, k) => leadingBlanksHeld(r, pieces[k - 1]))).toEqual([false, true, true]);
    const sameBackground = drawnRuns(runsOf(`:) ${FG}04 rojo`));
    expect(sameBackground.map((r, k) => leadingBlanksHeld(r, sameBackground[k - 1]))).toEqual([false, false]);
  });
});

describe('lines that look the same with their blanks collapsed', () => {
  it.each([
    ['single blanks between words', 'hola a todos', 'ana', true],
    ['colours and bold between single blanks', `${BOLD}hola${BOLD} ${FG}04a todos ${FG}12ya`, 'ana', true],
    ['blanks around emoticons and links', 'mira :) www.e.org y :D', undefined, true],
    ['emoticons side by side', ':) :(', undefined, true],
    ['a line of no text', '', undefined, true],
    ['two blanks together', 'hola  a todos', undefined, false],
    ['two blanks across a colour change', `hola ${FG}04 rojo`, undefined, false],
    ['two blanks around a code that draws nothing', `hola ${BOLD}${BOLD} ya`, undefined, false],
    ['a blank after the sender prefix', ' hola', 'ana', false],
    ['a blank first in the line', ' hola', undefined, false],
    ['a blank last in the line', 'hola ', undefined, false],
    ['a blank before an emoticon, two after it', 'a :)  b', undefined, false],
    ['a form feed', 'a\fb', undefined, false],
    ['a line break', 'a\nb', undefined, false],
    ['an underlined word', `a ${UNDERLINE}b${UNDERLINE} c`, undefined, false],
    ['a background of its own', `a ${BG}08b c`, undefined, false],
  ])('%s', (_case, text, user, expected) => {
    expect(blanksLookCollapsed(drawnRuns(runsOf(text, user)))).toBe(expected);
  });
});
