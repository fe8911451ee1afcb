// The one form a discovery seed takes here: a dotted-quad IPv4 address (each
// group 0–255), a colon and a port 1–65535. Shared by the build's check of
// the built-in seeds and by the interface (remote list, server cache).

const SEED = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}):(\d{1,5})$/;

/** True for "a.b.c.d:port" in the seed form. */
export function isSeed(text) {
  if (typeof text !== 'string') return false;
  const m = SEED.exec(text);
  if (!m) return false;
  const port = Number(m[5]);
  return m.slice(1, 5).every((g) => Number(g) <= 255) && port >= 1 && port <= 65535;
}
