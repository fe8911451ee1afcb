// Moving between pages, the dark-mode toggle, connectivity, theme and font
// choices, lazy font loading and the static files, in Chromium.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { NARROW, newPage, settled, shot, storedPreferences, waitFor, siteAndBrowser } from '../lib/harness.mjs';

const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
const background = (page, selector) => page.$eval(selector, (e) => getComputedStyle(e).backgroundColor);

async function join(page, server, name = server.name) {
  const id = `127.0.0.1:${server.port}`;
  await page.evaluate(
    ({ id, name, port }) => {
      const a = window.__velmoraAutomation;
      a.joinChatroom({ id, name, ip: '127.0.0.1', port });
      a.stores.openChatroomsStore.getState().setCurrentChatroomId(id);
    },
    { id, name, port: server.port },
  );
  return id;
}

describe('moving around the interface', () => {
  const env = siteAndBrowser();

  test('pages change without a reload and a joined room stays connected', async () => {
    const server = await startRoomServer({ name: 'Sala de Pruebas' });
    const other = await TestClient.connect(server.url);
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    try {
      await page.goto(`${env.site.origin}/chatrooms`);
      await settled(page);
      await page.evaluate(() => (window.__sameDocument = true));
      const id = await join(page, server);
      await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && s.name === 'probador'), { what: 'our login' });
      await other.login('ana');
      other.send('PUBLIC:hola a todos');
      const texts = () => page.evaluate((id) => window.__velmoraAutomation.stores.publicChatStore.getState().messages[id].map((m) => m.text), id);
      await waitFor(async () => (await texts()).includes('hola a todos'), { what: 'the public line in the store' });

      const clicks = [
        ['[data-testid="rail-item-/chats"]', '/chats'],
        ['[data-testid="rail-settings"]', '/settings'],
        ['[data-testid="rail-item-/chatrooms"]', '/chatrooms'],
      ];
      for (const [selector, pathname] of clicks) {
        await page.click(selector);
        await page.waitForFunction((p) => location.pathname === p, pathname);
      }
      await page.evaluate(() => history.pushState(null, '', '/chats/chatroom'));
      await page.waitForSelector('[data-testid="room-rail"]');
      await page.click('[data-testid="back-button"]');
      await page.waitForSelector('[data-testid="chats-page"]');
      await page.goBack();
      await page.waitForSelector('[data-testid="chatroom-page"]');
      await page.click('[data-testid="room-rail"] [data-testid="logo-tile"]');
      await page.waitForSelector('[data-testid="chatrooms-page"]');

      const after = await page.evaluate(() => ({
        same: window.__sameDocument === true,
        navigations: performance.getEntriesByType('navigation').length,
      }));
      assert.deepEqual(after, { same: true, navigations: 1 });
      assert.equal([...server.room.sessions].filter((s) => s.name === 'probador').length, 1, 'one connection, never reopened');
      assert.ok((await texts()).includes('hola a todos'), 'messages stay in place');
      other.send('PUBLIC:sigo aquí');
      await waitFor(async () => (await texts()).includes('sigo aquí'), { what: 'a line after the page changes' });
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
      other.socket.close();
      await server.stop();
    }
  });

  test('the room buttons put another room on screen; the current one changes nothing', async () => {
    const servers = await Promise.all([startRoomServer({ name: 'Primera Sala' }), startRoomServer({ name: 'Segunda Sala' })]);
    const page = await newPage(env.browser.context, { viewport: NARROW, preferences: storedPreferences() });
    try {
      await page.goto(`${env.site.origin}/chats`);
      await settled(page);
      const second = await join(page, servers[1]);
      const first = await join(page, servers[0]);
      await page.evaluate(() => {
        history.pushState(null, '', '/chats/chatroom');
        dispatchEvent(new PopStateEvent('popstate'));
      });
      await page.waitForSelector('[data-testid="room-strip"]');
      const current = () => page.evaluate(() => window.__velmoraAutomation.stores.openChatroomsStore.getState().currentChatroomId);
      await page.click(`[data-room-id="${first}"]`);
      await page.waitForTimeout(100);
      assert.equal(await current(), first);
      await page.click(`[data-room-id="${second}"]`);
      await waitFor(async () => (await current()) === second, { what: 'the second room on screen' });
      await page.waitForSelector(`[data-room-id="${second}"][aria-current="true"]`);
      await shot(page, 'room-strip-switched');
    } finally {
      await page.close();
      await Promise.all(servers.map((s) => s.stop()));
    }
  });

  test('the dark-mode toggle restyles the open page at once and is remembered', async () => {
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    try {
      await page.goto(`${env.site.origin}/chats`);
      await settled(page);
      assert.equal(await background(page, '[data-testid="main-rail"]'), rgb('#ffffff'));
      assert.equal(await page.getAttribute('[data-testid="dark-mode-toggle"]', 'title'), 'Modo Oscuro');
      await page.click('[data-testid="dark-mode-toggle"]');
      const after = await page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        rail: getComputedStyle(document.querySelector('[data-testid="main-rail"]')).backgroundColor,
        main: getComputedStyle(document.querySelector('[data-testid="main-area"]')).backgroundColor,
        fade: getComputedStyle(document.querySelector('[data-testid="app-frame"]')).transitionDuration,
        title: document.querySelector('[data-testid="dark-mode-toggle"]').title,
        stored: JSON.parse(localStorage.getItem('preferences')).state.enableDarkMode,
      }));
      assert.deepEqual(after, { theme: 'dark', rail: rgb('#020618'), main: rgb('#0f172b'), fade: '0.3s', title: 'Modo Claro', stored: true });
      await page.reload();
      await settled(page);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
      await page.click('[data-testid="dark-mode-toggle"]');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'light');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  test('going offline and back moves the dot, with nothing else to show without the host', async () => {
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    try {
      await page.goto(`${env.site.origin}/chatrooms`);
      await settled(page);
      const dot = () => page.$eval('[data-testid="connectivity-dot"]', (d) => [d.title, getComputedStyle(d.firstElementChild).backgroundColor]);
      assert.deepEqual(await dot(), ['Online', rgb('#00c758')]);
      await env.browser.context.setOffline(true);
      await page.waitForSelector('[data-testid="connectivity-dot"][data-online="false"]');
      assert.deepEqual(await dot(), ['Offline', rgb('#edb200')]);
      await shot(page, 'offline-dot');
      await env.browser.context.setOffline(false);
      await page.waitForSelector('[data-testid="connectivity-dot"][data-online="true"]');
      assert.deepEqual(await dot(), ['Online', rgb('#00c758')]);
      // Back online it pulses a few times and then holds still, still green:
      // nothing on the page animates for as long as it is shown.
      const animations = () =>
        page.evaluate(() => document.getAnimations().map((a) => ({ name: a.animationName, iterations: a.effect.getComputedTiming().iterations })));
      assert.deepEqual(await animations(), [{ name: 'pulse-few', iterations: 3 }]);
      await page.evaluate(() => Promise.all(document.getAnimations().map((a) => (a.finish(), a.finished))));
      assert.deepEqual(await animations(), []);
      assert.deepEqual(await dot(), ['Online', rgb('#00c758')]);
      assert.deepEqual(page.problems, []);
    } finally {
      await env.browser.context.setOffline(false);
      await page.close();
    }
  });

  test('red in the dark scheme: the logo runs from #fb2c36 to #f05100', async () => {
    const page = await newPage(env.browser.context, { preferences: storedPreferences({ enableDarkMode: true, appTheme: 'red' }) });
    try {
      await page.goto(`${env.site.origin}/chats`);
      await settled(page);
      const image = await page.$eval('[data-testid="logo-tile"]', (e) => getComputedStyle(e).backgroundImage);
      assert.match(image, /rgb\(251, 44, 54\).*rgb\(240, 81, 0\)/);
      await shot(page, 'chats-wide-dark-red');
    } finally {
      await page.close();
    }
  });

  test('unknown names and wrongly typed stored values fall back quietly', async () => {
    const prefs = storedPreferences({ appTheme: 'teal', appFont: 'Comic Sans MS', enableDarkMode: 'yes', showNotifications: 'no' });
    const page = await newPage(env.browser.context, { preferences: prefs });
    try {
      await page.goto(`${env.site.origin}/chats/`);
      await settled(page);
      const state = await page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        font: document.querySelector('[data-testid="app-frame"]').style.fontFamily,
        bar: getComputedStyle(document.querySelector('[data-testid="active-bar"]')).backgroundColor,
      }));
      assert.deepEqual(
        { ...state, font: state.font.replace(/"Inter"/, 'Inter') },
        { theme: 'light', font: 'Inter, "Inter Fallback", sans-serif', bar: rgb('#fe6e00') },
      );
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  test('fonts load only when used; Dancing Script restyles the navigation', async () => {
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    const fonts = [];
    page.on('requestfinished', async (request) => {
      if (!request.url().endsWith('.woff2')) return;
      const sizes = await request.sizes().catch(() => ({ responseBodySize: 0 }));
      fonts.push({ file: request.url().split('/').pop(), bytes: sizes.responseBodySize });
    });
    try {
      await page.goto(`${env.site.origin}/chatrooms`);
      await settled(page);
      await page.evaluate(() => document.fonts.ready);
      await page.waitForTimeout(200);
      const atStart = fonts.map((f) => f.file);
      assert.ok(atStart.length >= 1 && atStart.every((f) => f.startsWith('fira-code-latin')), `start loads only Fira Code: ${atStart}`);

      await page.evaluate(() => window.__velmoraAutomation.stores.preferences.getState().setPreference({ key: 'appFont', value: 'Dancing Script' }));
      await page.waitForFunction(() => document.fonts.check('16px "Dancing Script"'));
      const label = await page.$eval('[data-testid="rail-item-/chatrooms"] span:last-child', (e) => getComputedStyle(e).fontFamily);
      assert.match(label, /^"Dancing Script"/);
      await waitFor(() => fonts.some((f) => f.file.startsWith('dancing-script-latin')), { what: 'the Dancing Script file' });
      assert.ok(!fonts.some((f) => /emoji|noto-sans-jp/.test(f.file)), 'no emoji or Japanese file without such text');
      await shot(page, 'chatrooms-wide-dancing-script');
      console.log(`fonts loaded: ${JSON.stringify(fonts)}`);
    } finally {
      await page.close();
    }
  });

  test('the static files are served beside the pages', async () => {
    const page = await newPage(env.browser.context);
    try {
      await page.goto(`${env.site.origin}/`);
      const files = await page.evaluate(async () => {
        const out = {};
        for (const f of [
          '/default.png',
          '/sounds/buzz.mp3',
          '/sounds/pvalert.mp3',
          '/icon.png',
          '/logo192.png',
          '/logo512.png',
          '/manifest.webmanifest',
          '/privacy-policy.html',
          '/robots.txt',
          '/og-image.png',
        ]) {
          const res = await fetch(f);
          out[f] = [res.status, res.headers.get('content-type')];
        }
        const size = (src) =>
          new Promise((r) => {
            const i = new Image();
            i.onload = () => r([i.naturalWidth, i.naturalHeight]);
            i.src = src;
          });
        out.sizes = [await size('/icon.png'), await size('/logo192.png'), await size('/logo512.png')];
        out.manifest = await (await fetch('/manifest.webmanifest')).json();
        out.robots = await (await fetch('/robots.txt')).text();
        // Built without a site address: no sitemap (the lookup falls back to the start document).
        out.sitemapType = (await fetch('/sitemap.xml')).headers.get('content-type');
        out.socialImage = [...document.querySelectorAll('meta[property="og:image"], meta[name="twitter:image"]')].map((m) => m.content);
        const audio = new Audio('/sounds/buzz.mp3');
        out.buzzSeconds = await new Promise((r) => {
          audio.onloadedmetadata = () => r(audio.duration);
          audio.onerror = () => r(-1);
        });
        return out;
      });
      for (const [file, [status]] of Object.entries(files).filter(([k]) => k.startsWith('/'))) assert.equal(status, 200, file);
      assert.deepEqual(files.sizes, [
        [192, 192],
        [192, 192],
        [512, 512],
      ]);
      assert.equal(files.manifest.name, 'Velmora PWA');
      assert.equal(files.manifest.short_name, 'Velmora');
      assert.equal(files.manifest.background_color, '#020618');
      assert.match(files.robots, /Disallow: \/chats\/\*/);
      assert.doesNotMatch(files.robots, /Sitemap:|https?:/, 'no address without a site');
      assert.match(files.sitemapType, /^text\/html/);
      assert.deepEqual(files.socialImage, ['/og-image.png', '/og-image.png']);
      assert.ok(files.buzzSeconds > 1 && files.buzzSeconds < 1.4, `buzz lasts ${files.buzzSeconds} s`);
    } finally {
      await page.close();
    }
  });
});
