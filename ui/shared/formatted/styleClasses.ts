// Message lines give their text pieces a class per style value instead of an
// inline style: a list draws a thousand pieces, and React writing each one's
// colours (and each line's font) inline was a large part of its first render,
// while elements of one class also share their matched styles. A class is
// made the first time its values are drawn; the values come from the parser
// (palette colours, the preference font) and are set through the style
// object of the rule, never written into style sheet text.
import type { BoxStyle, TextStyle } from './parseAresMessages';

let sheet: CSSStyleSheet | null = null;

function ruleStyle(className: string): CSSStyleDeclaration {
  if (sheet === null) {
    const element = document.createElement('style');
    element.setAttribute('data-chat-styles', '');
    document.head.append(element);
    sheet = element.sheet as CSSStyleSheet;
  }
  const index = sheet.insertRule(`.${className}{}`, sheet.cssRules.length);
  return (sheet.cssRules[index] as CSSStyleRule).style;
}

// By colour, then background, then the three switches (bold, italic,
// underline) as one index: lookups allocate nothing, and every parse makes
// new style values, so a cache by value object would miss on first draw.
const textClasses = new Map<string, Map<string, (string | undefined)[]>>();

/** The class giving a text or link its colour, background, weight, slant and underline. */
export function textStyleClass(styles: TextStyle): string {
  const { color, backgroundColor, fontWeight, fontStyle, textDecorationLine } = styles;
  let byBackground = textClasses.get(color);
  if (byBackground === undefined) {
    byBackground = new Map();
    textClasses.set(color, byBackground);
  }
  let bySwitches = byBackground.get(backgroundColor);
  if (bySwitches === undefined) {
    bySwitches = [];
    byBackground.set(backgroundColor, bySwitches);
  }
  const switches = (fontWeight === '400' ? 0 : 1) | (fontStyle === 'normal' ? 0 : 2) | (textDecorationLine === 'none' ? 0 : 4);
  let name = bySwitches[switches];
  if (name === undefined) {
    name = `chat-style-${textClassCount++}`;
    const rule = ruleStyle(name);
    rule.setProperty('color', color);
    rule.setProperty('background-color', backgroundColor);
    rule.setProperty('font-weight', fontWeight);
    rule.setProperty('font-style', fontStyle);
    rule.setProperty('text-decoration-line', textDecorationLine);
    bySwitches[switches] = name;
  }
  return name;
}

let textClassCount = 0;

const fontClasses = new Map<string, string>();

/** The class giving a line its font size (px) and family, which its pieces inherit. */
export function fontClass(fontSize: number, fontFamily: string): string {
  const values = `${fontSize}|${fontFamily}`;
  let name = fontClasses.get(values);
  if (name === undefined) {
    name = `chat-font-${fontClasses.size}`;
    const rule = ruleStyle(name);
    rule.setProperty('font-size', `${fontSize}px`);
    rule.setProperty('font-family', fontFamily);
    fontClasses.set(values, name);
  }
  return name;
}

const boxClassesBySize = new Map<string, string>();
const boxClassesByBox = new WeakMap<BoxStyle, string>();

/** The class giving an element a box's width and height (px). */
export function boxClass(box: BoxStyle): string {
  let name = boxClassesByBox.get(box);
  if (name !== undefined) return name;
  const size = `${box.width}x${box.height}`;
  name = boxClassesBySize.get(size);
  if (name === undefined) {
    name = `chat-box-${boxClassesBySize.size}`;
    const rule = ruleStyle(name);
    rule.setProperty('width', `${box.width}px`);
    rule.setProperty('height', `${box.height}px`);
    boxClassesBySize.set(size, name);
  }
  boxClassesByBox.set(box, name);
  return name;
}
