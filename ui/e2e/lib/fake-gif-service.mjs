// A stand-in for the GIF search service on 127.0.0.1: trending, search and
// suggested terms in the service's answer shape, with previews it serves
// itself. Every request is recorded.
import http from 'node:http';
import { gradientPng } from '../../../tools/room-server/index.mjs';

/**
 * Results point their full rendition at https://127.0.0.1:9 (nothing listens
 * there and it is never fetched by the sender); the one named "not a picture"
 * has an address without a picture extension.
 */
export async function startFakeGifService() {
  const requests = [];
  let origin = '';
  const item = (id, title, hue, original) => ({
    id,
    title,
    images: {
      original: { url: original ?? `https://127.0.0.1:9/media/${id}/giphy.gif`, width: '480', height: '270' },
      fixed_width: { url: `${origin}/preview/${id}.png?hue=${hue}`, width: '200', height: String(90 + (hue % 5) * 20) },
    },
  });
  const trending = () => [
    ...Array.from({ length: 8 }, (_, i) => item(`trend${i}`, `Tendencia ${i}`, i * 45)),
    item('notpicture', 'not a picture', 300, 'https://127.0.0.1:9/media/notpicture/clip.mp4'),
  ];
  const search = (q) => Array.from({ length: 5 }, (_, i) => item(`${q.replace(/\W/g, '')}${i}`, `${q} ${i}`, 200 + i * 30));

  const server = http.createServer((req, res) => {
    const url = new URL(req.url, origin);
    requests.push(url.pathname + url.search);
    const json = (body) => res.writeHead(200, { 'content-type': 'application/json', 'access-control-allow-origin': '*' }).end(JSON.stringify(body));
    if (url.pathname.startsWith('/preview/')) {
      const hue = Number(url.searchParams.get('hue') ?? 0);
      res.writeHead(200, { 'content-type': 'image/png', 'access-control-allow-origin': '*' }).end(gradientPng(200, 120, hue));
      return;
    }
    if (url.searchParams.get('api_key') !== 'k'.repeat(32)) {
      res.writeHead(401).end();
      return;
    }
    const offset = Number(url.searchParams.get('offset') ?? 0);
    if (url.pathname === '/v1/gifs/trending') {
      const data = offset === 0 ? trending() : [];
      return json({ data, pagination: { total_count: data.length, count: data.length, offset } });
    }
    if (url.pathname === '/v1/gifs/search') {
      const data = offset === 0 ? search(url.searchParams.get('q') ?? '') : [];
      return json({ data, pagination: { total_count: data.length, count: data.length, offset } });
    }
    if (url.pathname === '/v1/trending/searches') return json({ data: ['gatos', 'perros', 'hola', 'fiesta'] });
    if (url.pathname.startsWith('/v1/tags/related/')) return json({ data: [{ name: 'gato feliz' }, { name: 'gato bailando' }] });
    res.writeHead(404).end();
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    apiBase: `${origin}/v1`,
    apiKey: 'k'.repeat(32),
    requests,
    close: () => new Promise((r) => server.close(r)),
  };
}
