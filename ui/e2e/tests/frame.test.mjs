// The frame on every route, wide and narrow, light and dark, with screenshots.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { DIST, NARROW, newPage, settled, shot, storedPreferences, waitFor, WIDE, siteAndBrowser } from '../lib/harness.mjs';

const ROUTES = [
  { name: 'home', path: '/', page: 'home-page', nav: { wide: [], narrow: [] } },
  { name: 'chatrooms', path: '/chatrooms', page: 'chatrooms-page', nav: { wide: ['main-rail'], narrow: ['bottom-bar'] } },
  { name: 'chats', path: '/chats', page: 'chats-page', nav: { wide: ['main-rail'], narrow: ['bottom-bar'] } },
  { name: 'chatroom', path: '/chats/chatroom', page: 'chatroom-page', nav: { wide: ['room-rail'], narrow: ['room-strip'] } },
  { name: 'settings', path: '/settings/', page: 'settings-page', nav: { wide: ['main-rail'], narrow: ['bottom-bar'] } },
  { name: 'not-found', path: '/no/such/page', page: 'not-found-page', nav: { wide: ['main-rail'], narrow: ['bottom-bar'] } },
];

describe('the frame on every route', () => {
  const env = siteAndBrowser();
  let rooms;

  before(async () => {
    rooms = await Promise.all([
      startRoomServer({ name: 'Salsa Latina Madrid' }),
      startRoomServer({ name: 'lobby' }),
      startRoomServer({ name: 'la sala de mi' }),
    ]);
  });

  after(async () => {
    await Promise.all((rooms ?? []).map((r) => r.stop()));
  });

  for (const scheme of ['light', 'dark']) {
    for (const [width, viewport] of [
      ['wide', WIDE],
      ['narrow', NARROW],
    ]) {
      test(`${width} window, ${scheme} scheme`, async () => {
        const page = await newPage(env.browser.context, { viewport, preferences: storedPreferences({ enableDarkMode: scheme === 'dark' }) });
        try {
          for (const route of ROUTES) {
            if (route.name === 'chatroom') {
              // Joined rooms live in memory only, and the room view needs a
              // current room: join them on a loaded page, then move there.
              await page.goto(`${env.site.origin}/chats`);
              await settled(page);
              await page.evaluate(
                (list) => {
                  const a = window.__velmoraAutomation;
                  for (const r of list) a.joinChatroom({ id: `127.0.0.1:${r.port}`, name: r.name, ip: '127.0.0.1', port: r.port });
                  a.stores.openChatroomsStore.getState().setCurrentChatroomId(`127.0.0.1:${list[0].port}`);
                  history.pushState(null, '', '/chats/chatroom');
                  dispatchEvent(new PopStateEvent('popstate'));
                },
                rooms.map((r) => ({ port: r.port, name: r.name })),
              );
              await waitFor(() => rooms.every((r) => r.room.sessions.size === 1), { what: 'three joined rooms' });
              await page.waitForSelector('[data-testid="chatroom-page"]');
              await settled(page);
            } else {
              await page.goto(env.site.origin + route.path);
              await settled(page);
            }
            const state = await page.evaluate(() => ({
              theme: document.documentElement.dataset.theme,
              navs: [...document.querySelectorAll('nav')].map((n) => n.dataset.testid),
              page: [...document.querySelectorAll('[data-testid$="-page"]')].map((n) => n.dataset.testid),
              frame: (() => {
                const r = document.querySelector('[data-testid="app-frame"]').getBoundingClientRect();
                return [r.width, r.height];
              })(),
              scrolls: document.scrollingElement.scrollHeight > innerHeight,
              title: document.title,
            }));
            const where = `${route.path} ${width} ${scheme}`;
            assert.equal(state.theme, scheme, where);
            assert.deepEqual(state.navs, route.nav[width], where);
            assert.deepEqual(state.page, [route.page], where);
            assert.deepEqual(state.frame, [viewport.width, viewport.height], `${where}: the frame fills the window`);
            assert.equal(state.scrolls, false, `${where}: the frame never scrolls itself`);
            assert.equal(state.title, route.name === 'not-found' ? '404: This page could not be found.' : 'Velmora', where);
            if (route.name === 'chatroom') {
              const buttons = await page.$$eval('[data-testid="room-button"]', (bs) =>
                bs.map((b) => [b.querySelector('[data-testid="room-initials"]').textContent, b.getAttribute('aria-current')]),
              );
              assert.deepEqual(
                buttons,
                [
                  ['SLM', 'true'],
                  ['LOB', null],
                  ['S', null],
                ],
                where,
              );
            }
            await shot(page, `${route.name}-${width}-${scheme}`);
          }
          assert.deepEqual(page.problems, []);
        } finally {
          await page.close();
        }
      });
    }
  }

  test('every route has its start document in the built tree', () => {
    for (const doc of ['index.html', 'chatrooms/index.html', 'chats/index.html', 'chats/chatroom/index.html', 'settings/index.html', '404.html']) {
      assert.ok(existsSync(path.join(DIST, doc)), doc);
    }
  });
});
