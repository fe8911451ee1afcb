import { describe, expect, it } from 'vitest';
import { emoticonPicture, gifs, icons } from './emoticons';
import { emoticonClassName, emoticonStyleSheet, installEmoticonStyles } from './emoticonStyles';
import type { TextStyle } from './parseAresMessages';
import { boxClass, fontClass, textStyleClass } from './styleClasses';

const base: TextStyle = {
  color: '#0000FF',
  backgroundColor: '#F5F5F5',
  fontWeight: '400',
  fontStyle: 'normal',
  textDecorationLine: 'none',
  fontSize: 16,
  fontFamily: '"Inter", sans-serif',
};

/** The computed style of an element carrying the class. */
function drawnWith(className: string): CSSStyleDeclaration {
  const el = document.createElement('span');
  el.className = className;
  document.body.append(el);
  const style = getComputedStyle(el);
  el.remove();
  return style;
}

describe('style classes', () => {
  it('one class per style value: equal values share it, each field tells classes apart', () => {
    const name = textStyleClass(base);
    expect(textStyleClass({ ...base })).toBe(name);
    // Size and family belong to the line's font class, not to the piece's.
    expect(textStyleClass({ ...base, fontSize: 30, fontFamily: 'serif' })).toBe(name);
    const variants: Partial<TextStyle>[] = [
      { color: '#FF0000' },
      { backgroundColor: '#FFFF00' },
      { fontWeight: '800' },
      { fontStyle: 'italic' },
      { textDecorationLine: 'underline' },
    ];
    const names = variants.map((v) => textStyleClass({ ...base, ...v }));
    expect(new Set([name, ...names]).size).toBe(variants.length + 1);
  });

  it('the class draws the values', () => {
    const style = drawnWith(textStyleClass({ ...base, color: '#FF0000', fontWeight: '800', fontStyle: 'italic', textDecorationLine: 'underline' }));
    expect([style.color, style.backgroundColor, style.fontWeight, style.fontStyle, style.textDecorationLine]).toEqual([
      'rgb(255, 0, 0)',
      'rgb(245, 245, 245)',
      '800',
      'italic',
      'underline',
    ]);
    const font = drawnWith(fontClass(21, '"Lora", serif'));
    expect([font.fontSize, font.fontFamily]).toEqual(['21px', '"Lora", serif']);
    const box = drawnWith(boxClass({ width: 45, height: 20 }));
    expect([box.width, box.height]).toEqual(['45px', '20px']);
    expect(boxClass({ width: 45, height: 20 })).toBe(boxClass({ width: 45, height: 20 }));
  });

  it('a value that is not a colour sets nothing and adds no rule of its own', () => {
    const sheet = () => document.querySelector<HTMLStyleElement>('style[data-chat-styles]')!.sheet!;
    textStyleClass(base);
    const before = sheet().cssRules.length;
    const name = textStyleClass({ ...base, color: 'red} body {display:none' });
    expect(sheet().cssRules.length).toBe(before + 1);
    expect(drawnWith(name).color).not.toBe('red');
    expect(Array.from(sheet().cssRules, (r) => r.cssText).join('\n')).not.toContain('display');
  });
});

describe('emoticon pictures by class', () => {
  it('every code of both tables has the class of its picture; codes of one picture share it', () => {
    for (const code of [...icons.keys(), ...gifs.keys()]) expect(emoticonClassName(emoticonPicture(code)!)).toBeTruthy();
    expect(emoticonClassName(emoticonPicture(':D')!)).toBe(emoticonClassName(emoticonPicture(':d')!));
    expect(emoticonClassName(emoticonPicture(':)')!)).not.toBe(emoticonClassName(emoticonPicture(':d')!));
    const pictures = new Set([...icons.values(), ...gifs.values()]);
    expect(emoticonStyleSheet().trim().split('\n')).toHaveLength(pictures.size);
  });

  it('the style sheet is added once and paints each picture', () => {
    installEmoticonStyles(document);
    installEmoticonStyles(document);
    expect(document.querySelectorAll('style[data-chat-emoticons]')).toHaveLength(1);
    expect(drawnWith(emoticonClassName(emoticonPicture('(hug)')!)!).backgroundImage).toBe('url("/emoticons/animated/hug.gif")');
    expect(drawnWith(emoticonClassName(emoticonPicture('(1)')!)!).backgroundImage).toBe('url("/emoticons/classic/43.gif")');
  });
});
