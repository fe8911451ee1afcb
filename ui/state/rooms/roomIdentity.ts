// One identity per room, however it was reached: found by discovery, typed in
// the manual form, saved from a room link, joined through a redirect. The
// identity is the address and the port, "address:port"; it keys the directory,
// the joined rooms, the room's connection and everything kept per room.
//
// Earlier releases named rooms saved from a link or reached by a redirect by
// the SHA-1 of their address instead; stored records in that form are
// migrated when read (roomDirectory.ts).

/**
 * The identity of the room at `address` and `port`: the address trimmed and
 * in lower case (host names and IPv6 digits ignore case), an IPv6 address in
 * brackets, then a colon and the port in plain decimal.
 */
export function roomIdOf(address: string, port: number | string): string {
  let host = address.trim().toLowerCase();
  if (host.includes(':') && !host.startsWith('[')) host = `[${host}]`;
  const portText = String(port).trim();
  const number = /^\d+$/.test(portText) ? Number(portText) : Number.NaN;
  return `${host}:${Number.isSafeInteger(number) ? number : portText}`;
}
