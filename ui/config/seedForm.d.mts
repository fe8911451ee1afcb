/** True for a dotted-quad IPv4 address: four groups 0–255 without leading zeros, nothing around them. */
export function isDottedIPv4(text: string): boolean;
/**
 * True when the last label of a host is a number (decimal, or 0x and hex digits): URL parsers and the
 * system resolver then read the whole host as an IPv4 address in their own way ("0177.0.0.1",
 * "0x7f.1" and "2130706433" all reach 127.0.0.1), so such a host is taken only as a dotted IPv4 address.
 */
export function endsInNumber(host: string): boolean;
/** A port of one to five decimal digits, 1–65535, nothing around it; else null. */
export function parsePort(text: unknown): number | null;
/** True for "a.b.c.d:port": a dotted-quad IPv4 address, a colon and a port 1–65535. */
export function isSeed(text: unknown): text is string;
