// @vitest-environment node
import { createServer, type IncomingHttpHeaders, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { fetchRemoteSeeds, MAX_REMOTE_SEEDS, parseRemoteSeeds, REMOTE_LIST_TIMEOUT_MS } from './remoteSeeds';

describe('the room list answer', () => {
  it.each([
    ['a list', [{ host: '1.2.3.4', port: 5000 }], ['1.2.3.4:5000']],
    ['items', { items: [{ host: '1.2.3.4', port: 5000 }] }, ['1.2.3.4:5000']],
    ['Items', { Items: [{ host: '1.2.3.4', port: 5000 }] }, ['1.2.3.4:5000']],
    ['items before Items', { items: [{ host: '1.1.1.1', port: 1 }], Items: [{ host: '2.2.2.2', port: 2 }] }, ['1.1.1.1:1']],
    ['externalIp when host is missing', [{ externalIp: '5.6.7.8', ip: '9.9.9.9', port: 1 }], ['5.6.7.8:1']],
    ['ip when both are missing', [{ ip: '9.9.9.9', port: '54321' }], ['9.9.9.9:54321']],
    ['an empty host does not fall through to ip', [{ host: '', ip: '9.9.9.9', port: 1 }], []],
    ['zero and empty ports', [{ host: '1.1.1.1', port: 0 }, { host: '1.1.1.2', port: '' }, { host: '1.1.1.3' }], []],
    [
      'groups above 255 and ports above 65535',
      [
        { host: '1.1.1.256', port: 1 },
        { host: '1.1.1.1', port: 65536 },
        { host: '1.1.1.1', port: 65535 },
      ],
      ['1.1.1.1:65535'],
    ],
    [
      'names, IPv6 and junk',
      [
        { host: 'rooms.example.org', port: 1 },
        { host: '::1', port: 1 },
        { host: '1.2.3.4:9', port: 1 },
        { host: '1.2.3.4/x', port: 1 },
        null,
        7,
        'x',
      ],
      [],
    ],
    [
      'duplicates, first kept',
      [
        { host: '1.1.1.1', port: 1 },
        { ip: '2.2.2.2', port: 2 },
        { externalIp: '1.1.1.1', port: '1' },
      ],
      ['1.1.1.1:1', '2.2.2.2:2'],
    ],
    ['no list anywhere', { rooms: [{ host: '1.1.1.1', port: 1 }] }, []],
    ['items that is no list', { items: 'nope' }, []],
    ['null', null, []],
    ['a number', 42, []],
  ])('%s', (_, body, seeds) => {
    expect(parseRemoteSeeds(body)).toEqual(seeds);
  });

  it(`takes at most ${MAX_REMOTE_SEEDS} seeds`, () => {
    const body = Array.from({ length: 1000 }, (_, i) => ({ host: `10.0.${i >> 8}.${i & 255}`, port: 1 }));
    const seeds = parseRemoteSeeds(body);
    expect(seeds).toHaveLength(MAX_REMOTE_SEEDS);
    expect(seeds[0]).toBe('10.0.0.0:1');
  });
});

// A room-list service on 127.0.0.1. It answers with Access-Control-Allow-Origin
// as the real service must: the program's pages come from their own scheme.
describe('the room list service', () => {
  let server: Server;
  let base = '';
  const requests: IncomingHttpHeaders[] = [];
  const hanging: ServerResponse[] = [];

  beforeAll(async () => {
    server = createServer((req, res) => {
      requests.push(req.headers);
      const headers = { 'access-control-allow-origin': '*', 'content-type': 'application/json' };
      switch (req.url) {
        case '/ok/api/v1/rooms':
          res.writeHead(200, headers).end(
            JSON.stringify({
              items: [
                { host: '127.0.0.1', port: 4000 },
                { host: '8.8.8', port: 1 },
              ],
            }),
          );
          break;
        case '/fail/api/v1/rooms':
          res.writeHead(500, headers).end('{"error":"down"}');
          break;
        case '/badjson/api/v1/rooms':
          res.writeHead(200, headers).end('{"items": [');
          break;
        case '/huge/api/v1/rooms':
          res.writeHead(200, headers).end(`[${'{"host":"1.1.1.1","port":1},'.repeat(60_000)}{}]`);
          break;
        default:
          hanging.push(res); // never answers
      }
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });

  afterAll(async () => {
    for (const res of hanging) res.destroy();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  });

  it('gives the seeds of a good answer and asks for JSON', async () => {
    expect(await fetchRemoteSeeds(`${base}/ok/api/v1/rooms`)).toEqual(['127.0.0.1:4000']);
    expect(requests.at(-1)?.accept).toBe('application/json');
  });

  it.each([
    ['status 500', '/fail/api/v1/rooms', 'HTTP 500'],
    ['bad JSON', '/badjson/api/v1/rooms', /JSON/],
    ['an answer above the size limit', '/huge/api/v1/rooms', 'respuesta demasiado grande'],
  ])('refuses %s', async (_, path, message) => {
    await expect(fetchRemoteSeeds(`${base}${path}`)).rejects.toThrow(message);
  });

  it(`gives up after ${REMOTE_LIST_TIMEOUT_MS} ms without an answer`, async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      let outcome: unknown = 'pending';
      const asked = fetchRemoteSeeds(`${base}/hang/api/v1/rooms`).then(
        (seeds) => (outcome = seeds),
        (error: Error) => (outcome = error.message),
      );
      // Until the request is in (real I/O; the fake clock stands still meanwhile).
      while (hanging.length === 0) await new Promise((resolve) => setImmediate(resolve));
      await vi.advanceTimersByTimeAsync(REMOTE_LIST_TIMEOUT_MS - 1);
      expect(outcome).toBe('pending');
      await vi.advanceTimersByTimeAsync(1);
      await asked;
      expect(outcome).toBe(`sin respuesta en ${REMOTE_LIST_TIMEOUT_MS} ms`);
    } finally {
      vi.useRealTimers();
    }
  });

  it('refuses an unreachable service', async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise((resolve) => closed.close(resolve));
    await expect(fetchRemoteSeeds(`http://127.0.0.1:${port}/api/v1/rooms`)).rejects.toThrow();
  });
});
