// Whether a link points at a picture. The rule, as a regular expression:
//
//   https:\/\/[^\s(\["<,>\/]*\/[^\s\["<,>]*\.(png|jpg|jpeg|gif|bmp|webp)
//
// anywhere in the address. A backtracking engine needs quadratic time for
// long hostile words (100 kB of "https://" takes seconds), and links are up to
// a whole message long, so the same rule is checked here in one pass.

const SCHEME = 'https://';
const EXTENSION_AFTER_DOT = /^(?:png|jpg|jpeg|gif|bmp|webp)/;

// White space as the regular-expression class \s understands it.
const WHITE_SPACE = /\s/;

/** Characters that may not appear in the host part (before the first slash). */
function stopsHost(c: string): boolean {
  return c === '(' || c === '[' || c === '"' || c === '<' || c === ',' || c === '>' || WHITE_SPACE.test(c);
}

/** Characters that may not appear in the path part. */
function stopsPath(c: string): boolean {
  return c === '[' || c === '"' || c === ',' || c === '>' || c === '<' || WHITE_SPACE.test(c);
}

/**
 * True when the address holds a secure link to a picture: "https://", a host
 * part without "/", a "/", then a path (no white space, brackets, quotes,
 * commas or angle brackets) containing "." and a lower-case picture extension.
 */
export function isPictureAddress(address: string): boolean {
  const n = address.length;
  // The slashes that end host parts come in increasing order, so the next
  // picture extension and the next path stop after each of them can be found
  // with two pointers that only move forward: one pass over the address.
  let nextExtension = -1;
  let nextStop = -1;
  const pathReachesPicture = (slash: number): boolean => {
    if (nextExtension <= slash) nextExtension = findExtension(address, slash + 1);
    if (nextStop <= slash) nextStop = findPathStop(address, slash + 1);
    return nextExtension < nextStop;
  };
  let from = 0;
  for (;;) {
    const start = address.indexOf(SCHEME, from);
    if (start < 0) return false;
    let i = start + SCHEME.length;
    while (i < n && address[i] !== '/' && !stopsHost(address[i])) i++;
    if (i < n && address[i] === '/' && pathReachesPicture(i)) return true;
    // A later scheme that starts before i - 7 stops at the same place; only
    // the scan from i on is new work.
    from = Math.max(start + 1, i - SCHEME.length + 1);
  }
}

/** Position of the first "." followed by a picture extension at or after `from`, or the length. */
function findExtension(address: string, from: number): number {
  for (let i = address.indexOf('.', from); i >= 0; i = address.indexOf('.', i + 1)) {
    if (EXTENSION_AFTER_DOT.test(address.slice(i + 1, i + 5))) return i;
  }
  return address.length;
}

/** Position of the first character that ends a path at or after `from`, or the length. */
function findPathStop(address: string, from: number): number {
  for (let i = from; i < address.length; i++) if (stopsPath(address[i])) return i;
  return address.length;
}
