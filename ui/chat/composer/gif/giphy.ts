// A small client for the GIF service's search API: trending, search and
// suggested terms, nothing else. It sends no analytics and no pingbacks, asks
// for no cookies and passes no referrer.

export interface GifResult {
  id: string;
  title: string;
  /** A small animated rendition for the grid. */
  previewUrl: string;
  width: number;
  height: number;
  /** The full, unaltered rendition: what is sent when chosen. */
  originalUrl: string;
}

export interface GifPage {
  results: GifResult[];
  /** Offset of the next page, or null at the end. */
  next: number | null;
}

export type FetchLike = (input: string, init?: RequestInit) => Promise<Response>;

export interface GiphyClient {
  trending(offset: number, limit: number, signal?: AbortSignal): Promise<GifPage>;
  search(term: string, offset: number, limit: number, signal?: AbortSignal): Promise<GifPage>;
  /** Suggested terms: trending searches with no term, related terms otherwise. */
  suggestions(term: string, signal?: AbortSignal): Promise<string[]>;
}

interface Rendition {
  url?: unknown;
  width?: unknown;
  height?: unknown;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const number = (value: unknown): number => {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) && n > 0 ? n : 0;
};

/** One result as the grid needs it, or null when the service left out what it needs. */
export function readGif(item: unknown): GifResult | null {
  if (!item || typeof item !== 'object') return null;
  const record = item as { id?: unknown; title?: unknown; images?: Record<string, Rendition | undefined> };
  const images = record.images;
  if (!images || typeof images !== 'object') return null;
  const original = images.original;
  const preview = images.fixed_width_downsampled ?? images.fixed_width ?? images.downsized ?? original;
  const originalUrl = text(original?.url);
  const previewUrl = text(preview?.url);
  if (!originalUrl || !previewUrl) return null;
  return {
    id: text(record.id) || originalUrl,
    title: text(record.title),
    previewUrl,
    width: number(preview?.width),
    height: number(preview?.height),
    originalUrl,
  };
}

function readPage(body: unknown, offset: number, limit: number): GifPage {
  const data = (body as { data?: unknown })?.data;
  const list = Array.isArray(data) ? data : [];
  const results = list.map(readGif).filter((g): g is GifResult => g !== null);
  const pagination = (body as { pagination?: { total_count?: unknown; count?: unknown } })?.pagination;
  const total = Number(pagination?.total_count);
  const reached = offset + list.length;
  const more = list.length > 0 && list.length >= limit && (!Number.isFinite(total) || reached < total);
  return { results, next: more ? reached : null };
}

export function createGiphyClient(config: { apiKey: string; apiBase: string }, fetchImpl: FetchLike = fetch): GiphyClient {
  const base = config.apiBase.replace(/\/+$/, '');
  const get = async (path: string, params: Record<string, string>, signal?: AbortSignal): Promise<unknown> => {
    const query = new URLSearchParams({ api_key: config.apiKey, ...params });
    const response = await fetchImpl(`${base}${path}?${query}`, {
      signal,
      credentials: 'omit',
      referrerPolicy: 'no-referrer',
      headers: { accept: 'application/json' },
    });
    if (!response.ok) throw new Error(`GIF service answered ${response.status}`);
    return response.json();
  };
  return {
    async trending(offset, limit, signal) {
      return readPage(await get('/gifs/trending', { limit: String(limit), offset: String(offset), rating: 'pg-13' }, signal), offset, limit);
    },
    async search(term, offset, limit, signal) {
      return readPage(await get('/gifs/search', { q: term, limit: String(limit), offset: String(offset), rating: 'pg-13' }, signal), offset, limit);
    },
    async suggestions(term, signal) {
      const body = term.trim()
        ? await get(`/tags/related/${encodeURIComponent(term.trim())}`, {}, signal)
        : await get('/trending/searches', {}, signal);
      const data = (body as { data?: unknown })?.data;
      if (!Array.isArray(data)) return [];
      const terms = data.map((d) => (typeof d === 'string' ? d : text((d as { name?: unknown })?.name))).filter((t) => t !== '');
      return [...new Set(terms)].slice(0, 12);
    },
  };
}

/** Grid width: the window less 32 px, kept between 260 and 500 px. */
export function gridWidth(windowWidth: number): number {
  return Math.min(500, Math.max(260, windowWidth - 32));
}

/** 2 columns below 420 px of grid, 3 otherwise. */
export function gridColumns(width: number): number {
  return width < 420 ? 2 : 3;
}
