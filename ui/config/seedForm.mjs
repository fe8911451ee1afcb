// The text forms of a room server's address, in one place: a dotted IPv4
// address, a port, and a seed ("a.b.c.d:port"). Used by the build's check of
// the built-in seeds and by the interface (the room-list answer, the server
// cache, the manual room form, room links, REDIRECT). The host's seed parser
// follows the same table of cases (testdata/address-forms.json).

/** Four decimal groups 0–255; a group has no leading zero (a URL parser would read 010 as octal). */
const DOTTED_IPV4 = /^(?:(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)\.){3}(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)$/;
const PORT = /^\d{1,5}$/;

/** True for a dotted-quad IPv4 address, nothing around it. */
export function isDottedIPv4(text) {
  return typeof text === 'string' && DOTTED_IPV4.test(text);
}

/**
 * True when the host's last label (a final dot aside) is a number: decimal
 * digits, or 0x and hex digits. URL parsers and the system's resolver read
 * such a host as an IPv4 address with octal, hex and fewer than four parts
 * ("0177.0.0.1", "0x7f.1" and "2130706433" are all 127.0.0.1), so a host
 * that ends in a number is taken only when it is a dotted IPv4 address.
 */
export function endsInNumber(host) {
  const labels = host.replace(/\.$/, '').split('.');
  const last = labels[labels.length - 1];
  return /^\d+$/.test(last) || /^0[xX][0-9A-Fa-f]*$/.test(last);
}

/** A port of one to five decimal digits, 1–65535, nothing around it; else null. */
export function parsePort(text) {
  if (typeof text !== 'string' || !PORT.test(text)) return null;
  const port = Number(text);
  return port >= 1 && port <= 65535 ? port : null;
}

/** True for "a.b.c.d:port" in the seed form. */
export function isSeed(text) {
  if (typeof text !== 'string') return false;
  const colon = text.lastIndexOf(':');
  return colon > 0 && isDottedIPv4(text.slice(0, colon)) && parsePort(text.slice(colon + 1)) !== null;
}
