// Addresses of the user's own machine and network. Strangers (a room server,
// a poster in a room) can write any address; one of these would make every
// reader's program send a request into their own machine or network. Only
// the literal text is judged: names are never resolved to check them.

const DOTTED_QUAD = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/;

function isLocalIPv4(a: number, b: number): boolean {
  return (
    a === 127 || // loopback
    a === 0 || // "this network": 0.0.0.0 reaches the own machine
    a === 10 ||
    (a === 172 && b >= 16 && b <= 31) ||
    (a === 192 && b === 168) ||
    (a === 169 && b === 254) // link-local
  );
}

function isLocalIPv6(text: string): boolean {
  let address = text.toLowerCase();
  if (address.startsWith('[') && address.endsWith(']')) address = address.slice(1, -1);
  address = address.replace(/%.*$/, '');
  if (address === '::1' || address === '::') return true;
  // Mapped IPv4 (::ffff:a.b.c.d, or in hex as the URL parser writes it).
  const mapped = /^::ffff:(.+)$/.exec(address);
  if (mapped) {
    const tail = mapped[1];
    if (DOTTED_QUAD.test(tail)) return isLocalHost(tail);
    const hex = /^([0-9a-f]{1,4}):([0-9a-f]{1,4})$/.exec(tail);
    if (hex) {
      const high = Number.parseInt(hex[1], 16);
      return isLocalIPv4(high >> 8, high & 0xff);
    }
    return false;
  }
  const first = Number.parseInt(address.split(':')[0] || '0', 16);
  return (
    (first & 0xffc0) === 0xfe80 || // link-local fe80::/10
    (first & 0xfe00) === 0xfc00 // unique local fc00::/7
  );
}

/**
 * True for a literal loopback, private or link-local address (IPv4, or IPv6
 * with or without brackets), for `localhost` and names under it, and for
 * `.local` names. Case and one trailing dot do not matter.
 */
export function isLocalHost(host: string): boolean {
  let name = host.trim().toLowerCase();
  if (name.endsWith('.')) name = name.slice(0, -1);
  if (name === '') return false;
  if (name.includes(':')) return isLocalIPv6(name);
  const quad = DOTTED_QUAD.exec(name);
  if (quad) {
    const parts = quad.slice(1).map(Number);
    return parts.every((p) => p <= 255) && isLocalIPv4(parts[0], parts[1]);
  }
  return name === 'localhost' || name.endsWith('.localhost') || name.endsWith('.local');
}
