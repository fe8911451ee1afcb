/** True for "a.b.c.d:port": a dotted-quad IPv4 address (groups 0–255), a colon and a port 1–65535. */
export function isSeed(text: unknown): text is string;
