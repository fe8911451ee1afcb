// The GIF client against a recorded fetch: which addresses it asks, what it
// reads from the answers, and the grid's measures.
import { describe, expect, it } from 'vitest';
import { createGiphyClient, gridColumns, gridWidth, readGif } from './giphy';

const gif = (id: string, original: string) => ({
  id,
  title: `gif ${id}`,
  images: {
    original: { url: original, width: '480', height: '270' },
    fixed_width: { url: `http://127.0.0.1:9/${id}-200.gif`, width: '200', height: '113' },
  },
});

function recordingFetch(answer: unknown) {
  const asked: { url: string; init?: RequestInit }[] = [];
  const fetchImpl = async (url: string, init?: RequestInit) => {
    asked.push({ url, init });
    return new Response(JSON.stringify(answer), { status: 200, headers: { 'content-type': 'application/json' } });
  };
  return { asked, fetchImpl };
}

describe('GIF client', () => {
  it('asks only the search API of the configured base, with the key and no credentials or referrer', async () => {
    const { asked, fetchImpl } = recordingFetch({ data: [gif('a', 'https://media.example/a.gif')], pagination: { total_count: 100 } });
    const client = createGiphyClient({ apiKey: 'k'.repeat(32), apiBase: 'http://127.0.0.1:4000/v1/' }, fetchImpl);
    const trending = await client.trending(0, 1);
    await client.search('gato feliz', 24, 24);
    await client.suggestions('');
    await client.suggestions('gato');
    expect(asked.map((a) => a.url)).toEqual([
      `http://127.0.0.1:4000/v1/gifs/trending?api_key=${'k'.repeat(32)}&limit=1&offset=0&rating=pg-13`,
      `http://127.0.0.1:4000/v1/gifs/search?api_key=${'k'.repeat(32)}&q=gato+feliz&limit=24&offset=24&rating=pg-13`,
      `http://127.0.0.1:4000/v1/trending/searches?api_key=${'k'.repeat(32)}`,
      `http://127.0.0.1:4000/v1/tags/related/gato?api_key=${'k'.repeat(32)}`,
    ]);
    expect(asked.every((a) => a.init?.credentials === 'omit' && a.init?.referrerPolicy === 'no-referrer')).toBe(true);
    expect(trending).toEqual({
      results: [
        { id: 'a', title: 'gif a', previewUrl: 'http://127.0.0.1:9/a-200.gif', width: 200, height: 113, originalUrl: 'https://media.example/a.gif' },
      ],
      next: 1,
    });
  });

  it('ends paging at the total or on a short page, and reads suggestions as strings or names', async () => {
    const last = recordingFetch({ data: [gif('a', 'https://x/a.gif')], pagination: { total_count: 1 } });
    expect((await createGiphyClient({ apiKey: 'k', apiBase: 'http://h' }, last.fetchImpl).trending(0, 1)).next).toBeNull();
    const short = recordingFetch({ data: [gif('a', 'https://x/a.gif')] });
    expect((await createGiphyClient({ apiKey: 'k', apiBase: 'http://h' }, short.fetchImpl).trending(0, 24)).next).toBeNull();
    const terms = recordingFetch({ data: ['gatos', { name: 'perros' }, { name: '' }, 'gatos', 3] });
    expect(await createGiphyClient({ apiKey: 'k', apiBase: 'http://h' }, terms.fetchImpl).suggestions('')).toEqual(['gatos', 'perros']);
  });

  it('a failed answer rejects', async () => {
    const client = createGiphyClient({ apiKey: 'k', apiBase: 'http://h' }, async () => new Response('no', { status: 403 }));
    await expect(client.trending(0, 24)).rejects.toThrow('403');
  });

  it.each([
    ['no images', { id: 'x' }],
    ['no original address', { id: 'x', images: { fixed_width: { url: 'http://p/x.gif' } } }],
    ['not an object', 'x'],
  ])('a result with %s is left out', (_name, item) => {
    expect(readGif(item)).toBeNull();
  });
});

describe('grid measures', () => {
  it.each([
    [200, 260, 2],
    [400, 368, 2],
    [451, 419, 2],
    [452, 420, 3],
    [1280, 500, 3],
  ])('a %i px window gives a %i px grid of %i columns', (windowWidth, width, columns) => {
    expect(gridWidth(windowWidth)).toBe(width);
    expect(gridColumns(gridWidth(windowWidth))).toBe(columns);
  });
});
