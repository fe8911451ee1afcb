// The settings suites' fixture: the built interface in Chromium, and two
// rooms of the room server, one that answers SERVER_INFO (product-aware) and
// one that does not, each with a watcher that records what the room passes on.
import assert from 'node:assert/strict';
import { after, afterEach, before } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { interfaceOrigin, launch, newPage, settled, storedPreferences, waitFor, WIDE } from './harness.mjs';

export const roomId = (server) => `127.0.0.1:${server.port}`;

/** Packets of one kind that a watcher saw from the named user. */
export const fromUs = (watcher, keyword, name = 'probador') => watcher.of(keyword).filter((p) => p.fields[0] === name);

/** Registers the suite's hooks (call inside describe); the returned object holds the live parts. */
export function twoRoomsFixture() {
  const f = { site: null, browser: null, aware: null, plain: null, page: null, watchers: [] };

  before(async () => {
    f.site = await interfaceOrigin();
    f.browser = await launch();
    f.aware = await startRoomServer({ name: 'Sala Velmora', version: 'II' });
    f.plain = await startRoomServer({ name: 'Sala Clásica' });
  });

  after(async () => {
    await f.browser?.close();
    await f.aware?.stop();
    await f.plain?.stop();
    await f.site?.close();
  });

  /** Closes the page and the watchers, and waits until both rooms are empty again. */
  f.closePage = async () => {
    for (const w of f.watchers) w.socket.close();
    f.watchers = [];
    if (f.page) {
      const problems = f.page.problems;
      await f.page.close();
      f.page = null;
      assert.deepEqual(problems, [], 'no console errors or exceptions');
    }
    await waitFor(() => f.aware.room.users.size === 0 && f.plain.room.users.size === 0, { what: 'both rooms empty' });
  };

  afterEach(() => f.closePage());

  /** Opens /settings with a returning user's preferences and joins both rooms. */
  f.openWithRooms = async (fields = {}, viewport = WIDE) => {
    const page = await newPage(f.browser.context, { viewport, preferences: storedPreferences(fields) });
    f.page = page;
    await page.goto(`${f.site.origin}/settings`);
    await settled(page);
    await page.waitForSelector('[data-testid="settings-page"]');
    await page.evaluate(
      (rooms) => {
        for (const r of rooms) window.__velmoraAutomation.joinChatroom({ id: `127.0.0.1:${r.port}`, name: r.name, ip: '127.0.0.1', port: r.port });
      },
      [f.aware, f.plain].map((s) => ({ port: s.port, name: s.room.name })),
    );
    const name = fields.username ?? 'probador';
    await waitFor(() => f.aware.room.users.has(name) && f.plain.room.users.has(name), { what: 'our login in both rooms' });
    await waitFor(
      () =>
        page.evaluate(
          (id) => window.__velmoraAutomation.stores.openChatroomsStore.getState().openChatrooms.find((r) => r.id === id)?.supportsvelmora,
          roomId(f.aware),
        ),
      { what: 'the product-aware room marked' },
    );
    for (const server of [f.aware, f.plain]) {
      const w = await TestClient.connect(server.url);
      await w.login(`testigo${f.watchers.length}`);
      f.watchers.push(w);
    }
    return page;
  };

  return f;
}
