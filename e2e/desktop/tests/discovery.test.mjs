import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Driver, invoke, record, recorded, waitFor } from '../lib/harness.mjs';
import { startAnnouncers } from '../lib/servers.mjs';

// The program runs with its built-in timings: a run ends after more than 15 s
// without activity, so these tests take a little over that.
describe('room discovery from the page', () => {
  let driver;
  let page;
  let announcers;
  const rooms = [
    { name: 'Sala Uno', topic: 'bienvenidos ✓', users: 3, lang: 10, version: 'sb0t 5.43', port: 5001, names: [1] },
    { name: 'Sala Dos', topic: '', users: 0, lang: 0, version: '', port: 5002, names: [0] },
  ];

  before(async () => {
    announcers = await startAnnouncers(rooms);
    driver = await Driver.start();
    page = await driver.session();
    await record(page, 'room-discovered');
    await record(page, 'discovery-status');
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await announcers?.close();
  });

  test('a run reports discovering, every room, and finished; two runs go on side by side', async () => {
    const seeds = ['no-es-una-direccion', `127.0.0.1:${rooms[0].udpPort}`];
    const started = await page.executeAsyncScript(
      `const [seeds, done] = arguments;
       const t0 = performance.now();
       Promise.all([window.velmora.invoke('discover_rooms', { seeds }), window.velmora.invoke('discover_rooms', { seeds })])
         .then((answers) => done({ answers, ms: performance.now() - t0 }), (e) => done({ error: e.message }));`,
      seeds,
    );
    assert.deepEqual(started.answers, [null, null]);

    // The window keeps answering while both runs go on.
    const roundTrip = await page.executeAsyncScript(
      `const done = arguments[0]; const t0 = performance.now();
       window.velmora.invoke('ws_active_connections', {}).then(() => done(performance.now() - t0));`,
    );
    assert.ok(roundTrip < 1000, `bridge round trip took ${roundTrip} ms during discovery`);

    await waitFor(async () => (await recorded(page, 'discovery-status')).filter((s) => s.status === 'finished').length === 2, {
      what: 'two finished runs',
      timeout: 60_000,
      interval: 250,
    });
    const statuses = await recorded(page, 'discovery-status');
    assert.deepEqual(statuses.filter((s) => s.status === 'discovering'), [
      { status: 'discovering', rooms_found: 0, message: null },
      { status: 'discovering', rooms_found: 0, message: null },
    ]);
    assert.deepEqual(statuses.filter((s) => s.status === 'finished'), [
      { status: 'finished', rooms_found: 2, message: null },
      { status: 'finished', rooms_found: 2, message: null },
    ]);

    const found = await recorded(page, 'room-discovered');
    assert.equal(found.length, 4, 'each run reports both rooms once');
    for (const f of found) assert.deepEqual(Object.keys(f), ['ip', 'port', 'name', 'topic', 'users', 'lang', 'version']);
    for (const s of statuses) assert.deepEqual(Object.keys(s), ['status', 'rooms_found', 'message']);
    const expected = rooms.map((r) => ({
      ip: '127.0.0.1', port: r.port, name: r.name, topic: r.topic, users: r.users, lang: r.lang, version: r.version,
    }));
    for (const room of expected) {
      assert.equal(found.filter((f) => JSON.stringify(f) === JSON.stringify(room)).length, 2, room.name);
    }
  });

  test('a seed list with nothing usable is refused and starts nothing', async () => {
    const before = (await recorded(page, 'discovery-status')).length;
    const answer = await invoke(page, 'discover_rooms', { seeds: ['sala', '127.0.0.1', '[::1]'] });
    assert.deepEqual(answer, { ok: false, error: 'No se proporcionaron direcciones válidas', isError: true });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal((await recorded(page, 'discovery-status')).length, before);
  });
});
