// Emoticons are painted as the background of a small box, one class per
// picture, instead of being <img> elements. A message list draws hundreds of
// them, and every <img> loads its picture on its own (React even sets its
// source twice); that was a third of the list's first render. A picture named
// in a style sheet is loaded once and shared by every box that shows it.
import { gifs, icons, type EmoticonPicture } from './emoticons';

const CLASS_PREFIX = 'chat-emoticon-';

function buildClassNames(): ReadonlyMap<EmoticonPicture, string> {
  const names = new Map<EmoticonPicture, string>();
  for (const table of [icons, gifs]) {
    for (const picture of table.values()) {
      if (!names.has(picture)) names.set(picture, `${CLASS_PREFIX}${names.size}`);
    }
  }
  return names;
}

const classNames = buildClassNames();

/** The class that paints this picture (the pictures of the emoticon table only). */
export function emoticonClassName(picture: EmoticonPicture): string | undefined {
  return classNames.get(picture);
}

function emoticonRules(): string[] {
  return Array.from(classNames, ([picture, name]) => `.${name}{background-image:url(${JSON.stringify(picture.src)})}`);
}

/** One rule per picture of the emoticon table: its class and its picture. */
export function emoticonStyleSheet(): string {
  return emoticonRules()
    .map((rule) => `${rule}\n`)
    .join('');
}

const SHEET_ATTRIBUTE = 'data-chat-emoticons';

/**
 * Adds the emoticon rules to the document once. They go in through the
 * CSSOM, not as the text of a style element: the desktop program's
 * content policy refuses inline style text.
 */
export function installEmoticonStyles(doc: Document): void {
  if (doc.head.querySelector(`style[${SHEET_ATTRIBUTE}]`)) return;
  const style = doc.createElement('style');
  style.setAttribute(SHEET_ATTRIBUTE, '');
  doc.head.append(style);
  const sheet = style.sheet as CSSStyleSheet;
  for (const rule of emoticonRules()) sheet.insertRule(rule, sheet.cssRules.length);
}
