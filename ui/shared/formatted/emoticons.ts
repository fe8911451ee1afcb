// The emoticon table: classic emoticons (`icons`, 47 pictures of 19 x 19 px)
// and animated ones (`gifs`, one picture per word). The pictures live in
// public/emoticons and are drawn by scripts/emoticons/generate.py, which also
// writes the animated pictures' sizes next to this file.
import animatedSizes from './animatedEmoticonSizes.json';

export interface EmoticonPicture {
  src: string;
  width: number;
  height: number;
}

export const CLASSIC_EMOTICON_DIR = '/emoticons/classic';
export const ANIMATED_EMOTICON_DIR = '/emoticons/animated';

/** Codes of each classic picture, by picture number, in table order. */
export const CLASSIC_CODES: readonly (readonly string[])[] = [
  [':-)', ':)'],
  [':-D', ':D', ':-d', ':d'],
  [';-)', ';)'],
  [':-O', ':O', ':-o', ':o'],
  [':-P', ':P', ':-p', ':p'],
  ['(H)', '(h)'],
  [':@'],
  [':$'],
  [':-S', ':S', ':-s', ':s'],
  [':-(', ':('],
  [":'("],
  [':-|', ':|'],
  ['(6)'],
  ['(A)', '(a)'],
  ['(L)', '(l)'],
  ['(U)', '(u)'],
  ['(M)', '(m)'],
  ['(@)'],
  ['(&)'],
  ['(S)', '(s)'],
  ['(*)'],
  ['(~)'],
  ['(E)', '(e)'],
  ['(8)'],
  ['(F)', '(f)'],
  ['(W)', '(w)'],
  ['(O)', '(o)'],
  ['(K)', '(k)'],
  ['(G)', '(g)'],
  ['(^)'],
  ['(P)', '(p)'],
  ['(I)', '(i)'],
  ['(C)', '(c)'],
  ['(T)', '(t)'],
  ['({)'],
  ['(})'],
  ['(B)', '(b)'],
  ['(D)', '(d)'],
  ['(Z)', '(z)'],
  ['(X)', '(x)'],
  ['(Y)', '(y)'],
  ['(N)', '(n)'],
  [':-[', ':['],
  ['(1)'],
  ['(2)'],
  ['(3)'],
  ['(4)'],
];

/** Words of the animated emoticons, in table order; the code is the word in parentheses. */
export const ANIMATED_WORDS: readonly string[] = [
  'admin',
  'alien',
  'angel',
  'anyone',
  'argh',
  'awww',
  'badday',
  'baloon',
  'ban',
  'banned',
  'bash',
  'biggrin',
  'bleh',
  'blink',
  'bop',
  'bouncy',
  'brainfart',
  'bye',
  'cake',
  'cheekkiss',
  'chin',
  'cloud9',
  'cook',
  'cool',
  'cool2',
  'cool3',
  'crash',
  'crossbones',
  'cry',
  'cupid',
  'cya',
  'dog',
  'drink',
  'drinks',
  'drool',
  'dry',
  'dunce',
  'eat',
  'eatarrow',
  'err',
  'excited',
  'explode',
  'fart',
  'flamewar',
  'flowers',
  'goodgrief',
  'happyyes',
  'hug',
  'huglove',
  'huh',
  'idea',
  'interest',
  'jawdrop',
  'joke',
  'jumpy',
  'kissblush',
  'kissme',
  'knight',
  'laugh',
  'locked',
  'lol',
  'love',
  'mad',
  'mellow',
  'night',
  'no',
  'nospamhere',
  'noway',
  'nudgewink',
  'offtopic',
  'ohmy',
  'oops',
  'ouch',
  'pcwhack',
  'peace',
  'pirate',
  'poke',
  'popcorn',
  'puke',
  'rant',
  'rip',
  'rofl',
  'rolleyes',
  'rtfm',
  'sad',
  'sadangel',
  'sadno',
  'showoff',
  'shy',
  'sick',
  'slaphead',
  'sleep',
  'smile',
  'smokey',
  'smug',
  'spock',
  'stamp',
  'stereo',
  'stop',
  'stupid',
  'sup',
  'sweat',
  'taunt',
  'tears',
  'thanks',
  'tongue',
  'ty',
  'unsure',
  'wallbash',
  'welcome',
  'whip',
  'whistling',
  'wiggle',
  'wink',
  'wish',
  'wow',
  'worthy',
  'wtf',
  'yawn',
];

const CLASSIC_SIZE = 19;
/** The cake is narrower than the rest. */
const NARROW_CLASSIC: Readonly<Record<number, number>> = { 29: 17 };

function buildIcons(): ReadonlyMap<string, EmoticonPicture> {
  const map = new Map<string, EmoticonPicture>();
  CLASSIC_CODES.forEach((codes, picture) => {
    const record: EmoticonPicture = Object.freeze({
      src: `${CLASSIC_EMOTICON_DIR}/${picture}.gif`,
      width: NARROW_CLASSIC[picture] ?? CLASSIC_SIZE,
      height: CLASSIC_SIZE,
    });
    for (const code of codes) map.set(code, record);
  });
  return map;
}

function buildGifs(): ReadonlyMap<string, EmoticonPicture> {
  const sizes: Record<string, readonly number[]> = animatedSizes;
  const map = new Map<string, EmoticonPicture>();
  for (const word of ANIMATED_WORDS) {
    const size = sizes[word];
    if (!size || size.length !== 2) throw new Error(`no size recorded for the animated emoticon "${word}"`);
    map.set(`(${word})`, Object.freeze({ src: `${ANIMATED_EMOTICON_DIR}/${word}.gif`, width: size[0], height: size[1] }));
  }
  return map;
}

/** Classic emoticons: code to picture, in table order. */
export const icons: ReadonlyMap<string, EmoticonPicture> = buildIcons();
/** Animated emoticons: code to picture, in table order. */
export const gifs: ReadonlyMap<string, EmoticonPicture> = buildGifs();

/** The picture for a code: animated ones first, then classic ones. */
export function emoticonPicture(code: string): EmoticonPicture | undefined {
  return gifs.get(code) ?? icons.get(code);
}

export interface EmoticonMatcher {
  /**
   * The first code (classic codes in table order, then animated ones) that
   * the lower-cased text starting at `offset` begins with, or null.
   */
  match(text: string, offset: number): string | null;
}

/**
 * Made once and shared by every parse. Matching runs on lower-cased text, so
 * only codes without capitals can ever win; the others are left out, and the
 * rest is grouped by first character, which keeps the table order within each
 * group and so the first-match-wins rule.
 */
function buildMatcher(): EmoticonMatcher {
  const ordered = [...icons.keys(), ...gifs.keys()].filter((code) => code === code.toLowerCase());
  const byFirst = new Map<string, string[]>();
  let longest = 0;
  for (const code of ordered) {
    const group = byFirst.get(code[0]) ?? [];
    group.push(code);
    byFirst.set(code[0], group);
    longest = Math.max(longest, code.length);
  }
  return {
    match(text, offset) {
      // Lower-casing maps each character on its own (the one context rule,
      // final sigma, never yields an ASCII letter), so a lower-cased window as
      // long as the longest code compares the same as the whole lower-cased rest.
      const window = text.slice(offset, offset + longest).toLowerCase();
      const group = byFirst.get(window[0]);
      if (!group) return null;
      for (const code of group) if (window.startsWith(code)) return code;
      return null;
    },
  };
}

export const emoticonMatcher: EmoticonMatcher = buildMatcher();
