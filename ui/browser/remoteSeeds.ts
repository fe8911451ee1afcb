// The room-list service's answer turned into discovery seeds. The service is
// outside input: only "a.b.c.d:port" texts are taken, a bounded number of
// them, and the body itself is read only up to a size limit.
import { isSeed } from '../config/seedForm.mjs';

/** The service gets this long to answer before the run goes on without it. */
export const REMOTE_LIST_TIMEOUT_MS = 8_000;
/** At most this many seeds are taken from one answer. */
export const MAX_REMOTE_SEEDS = 300;
/** An answer larger than this is not read (a few hundred entries fit many times over). */
export const MAX_REMOTE_BODY_BYTES = 1 << 20;

function member(value: unknown, key: string): unknown {
  return typeof value === 'object' && value !== null ? (value as Record<string, unknown>)[key] : undefined;
}

/** Present and not empty: missing, null, "" and 0 do not count. */
function given(value: unknown): value is string | number {
  return (typeof value === 'string' && value !== '') || (typeof value === 'number' && value !== 0);
}

/**
 * The entries are the body itself when it is a list, else its `items`, else
 * its `Items`; each gives its `host` (or `externalIp`, or `ip`) and `port`.
 * Only seed-form texts are kept, each once, first occurrence first.
 */
export function parseRemoteSeeds(body: unknown): string[] {
  const entries = Array.isArray(body) ? body : (member(body, 'items') ?? member(body, 'Items'));
  if (!Array.isArray(entries)) return [];
  const seeds: string[] = [];
  for (const entry of entries) {
    const host = member(entry, 'host') ?? member(entry, 'externalIp') ?? member(entry, 'ip');
    const port = member(entry, 'port');
    if (!given(host) || !given(port)) continue;
    const seed = `${host}:${port}`;
    if (isSeed(seed) && !seeds.includes(seed)) seeds.push(seed);
    if (seeds.length === MAX_REMOTE_SEEDS) break;
  }
  return seeds;
}

async function readLimitedText(response: Response): Promise<string> {
  const length = Number(response.headers.get('content-length'));
  if (length > MAX_REMOTE_BODY_BYTES) throw new Error('respuesta demasiado grande');
  if (!response.body) return response.text();
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.byteLength;
    if (total > MAX_REMOTE_BODY_BYTES) {
      await reader.cancel();
      throw new Error('respuesta demasiado grande');
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(total);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.byteLength;
  }
  return new TextDecoder().decode(bytes);
}

export interface FetchRemoteSeedsOptions {
  fetch?: typeof fetch;
  timeoutMs?: number;
}

/**
 * Asks the service for its list. Rejects on a network failure, on no answer
 * within the time limit, on a status that is not a success ("HTTP 500") and
 * on a body that is not JSON.
 */
export async function fetchRemoteSeeds(
  url: string,
  { fetch: get = fetch, timeoutMs = REMOTE_LIST_TIMEOUT_MS }: FetchRemoteSeedsOptions = {},
): Promise<string[]> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(new Error(`sin respuesta en ${timeoutMs} ms`)), timeoutMs);
  try {
    const response = await get(url, { headers: { accept: 'application/json' }, signal: abort.signal, credentials: 'omit' });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    const text = await readLimitedText(response);
    return parseRemoteSeeds(JSON.parse(text));
  } finally {
    clearTimeout(timer);
  }
}
