// Texts cut to a number of code points (never half of one), for what
// strangers send and what the program hands on: room fields, announced rooms,
// notifications.

const ELLIPSIS = '…';

/** Index just past the first `max` code points of `text`, or -1 when it has no more than that. */
function cutIndex(text: string, max: number): number {
  // Two UTF-16 units per code point at most: shorter texts need no count.
  if (text.length <= max) return -1;
  let at = 0;
  for (let points = 0; points < max; points++) {
    if (at >= text.length) return -1;
    const unit = text.charCodeAt(at);
    // A pair only when a low surrogate follows: a lone high one is a code point of its own.
    const next = at + 1 < text.length ? text.charCodeAt(at + 1) : 0;
    at += unit >= 0xd800 && unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff ? 2 : 1;
  }
  return at < text.length ? at : -1;
}

/** At most `max` code points; a cut text ends in "…" (counted). */
export function cutText(text: string, max: number): string {
  if (cutIndex(text, max) < 0) return text;
  return text.slice(0, cutIndex(text, max - 1)) + ELLIPSIS;
}

/** At most `max` code points, cut without a mark (names are identities, not prose). */
export function cutName(text: string, max: number): string {
  const end = cutIndex(text, max);
  return end < 0 ? text : text.slice(0, end);
}
