// The joined rooms page and the room view in Chromium, against a room of the
// room server with scripted users and a test client: the user list (wide) and
// panel (narrow), the user card, a private conversation, keyboard use, and
// screenshots of each in the light and the dark scheme.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { NARROW, newPage, settled, shot, storedPreferences, waitFor, WIDE, siteAndBrowser } from '../lib/harness.mjs';

const FG = '\u0003';
const BOLD = '\u0006';
// Our identifier: the digest of the stored nickname, as the room lists us.
const OWN_ID = createHash('sha1').update('probador').digest('hex');
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const box = (page, selector) =>
  page.$eval(selector, (e) => (({ width, height }) => ({ width: Math.round(width), height: Math.round(height) }))(e.getBoundingClientRect()));

describe('joined rooms and the room view', () => {
  const env = siteAndBrowser();
  let servers;
  let carla;

  before(async () => {
    servers = await Promise.all([
      startRoomServer({
        name: 'Sala Principal',
        topic: `${FG}04Bienvenidos ${FG}12a la sala`,
        version: 'II',
        scripted: [
          { name: 'Lucía', level: 1, personalMessage: `${FG}12Hablando de ${BOLD}todo${BOLD}`, picture: true, hue: 200 },
          { name: 'Tomás', level: 3, personalMessage: 'Fan del café ☕', picture: true, hue: 30 },
          { name: 'Marta', level: 5 },
          { name: '🎈', level: 6 },
        ],
      }),
      startRoomServer({ name: 'Sala Tranquila', version: 'II' }),
    ]);
    carla = await TestClient.connect(servers[0].url);
    await carla.login('carla', { personalMessage: 'escríbeme' });
  });

  after(async () => {
    carla?.socket.close();
    await Promise.all((servers ?? []).map((s) => s.stop()));
  });

  /** A page with both rooms joined, on "/chats". */
  async function joined(scheme, viewport = WIDE) {
    // The previous page's sessions are gone first, so our nickname is free again.
    await waitFor(() => servers.every((s) => ![...s.room.sessions].some((x) => x.name?.startsWith('probador'))), { what: 'earlier sessions closed' });
    const page = await newPage(env.browser.context, {
      viewport,
      preferences: storedPreferences({ enableDarkMode: scheme === 'dark', userId: OWN_ID }),
    });
    await page.addInitScript(
      (topic) => {
        if (localStorage.getItem('chatrooms')) return;
        localStorage.setItem('chatrooms', JSON.stringify({ state: { chatrooms: topic, pinnedChatrooms: [] }, version: 1 }));
      },
      servers.map((s) => ({
        id: `127.0.0.1:${s.port}`,
        name: s.name,
        ip: '127.0.0.1',
        port: s.port,
        topic: s.room.topic,
        users: 0,
        lastUpdate: new Date(0).toISOString(),
        server: '',
      })),
    );
    await page.goto(`${env.site.origin}/chats`);
    await settled(page);
    await page.evaluate(
      (list) => {
        for (const s of list) window.__velmoraAutomation.joinChatroom({ id: `127.0.0.1:${s.port}`, name: s.name, ip: '127.0.0.1', port: s.port });
      },
      servers.map((s) => ({ port: s.port, name: s.name })),
    );
    await waitFor(() => servers.every((s) => [...s.room.sessions].some((x) => x.loggedIn && x.name.startsWith('probador'))), { what: 'our logins' });
    return page;
  }

  const me = (server) => [...server.room.sessions].filter((x) => x.loggedIn && x.name.startsWith('probador')).at(-1).name;
  const usersShown = (page) => page.$$eval('[data-testid="user-row"]', (rows) => rows.length);

  for (const scheme of ['light', 'dark']) {
    test(`wide window, ${scheme}: cards, the room with its user list, the card, a private conversation`, async () => {
      const page = await joined(scheme);
      try {
        const [main] = servers;
        main.room.publicText(main.room.users.get('Lucía'), `${BOLD}Hola${BOLD} ${FG}04a todos :)`);
        await page.waitForSelector(`[data-room-id="127.0.0.1:${main.port}"] [data-run="emoji"]`);
        assert.equal(await page.textContent('[data-testid="chats-count"]'), '2 activas');
        await frames(page);
        await shot(page, `chats-${scheme}`);

        // Enter with the keyboard.
        await page.focus(`[data-room-id="127.0.0.1:${main.port}"] [data-testid="room-card-body"]`);
        await page.keyboard.press('Enter');
        await page.waitForSelector('[data-testid="chatroom-page"]');
        await waitFor(async () => (await usersShown(page)) === 6, { what: 'six users listed' });
        assert.deepEqual(await box(page, '[data-testid="user-sidebar"]'), { width: 280, height: 800 });
        assert.equal((await box(page, '[data-testid="room-header"]')).height, 56);
        const rows = await page.$$eval('[data-testid="user-row"]', (list) =>
          list.map((r) => ({
            name: r.querySelector('[data-testid="user-name"]').textContent,
            color: getComputedStyle(r.querySelector('[data-testid="user-name"]')).color,
            picture: !!r.querySelector('img'),
            initials: r.querySelector('[data-testid="user-initials"]')?.textContent ?? null,
            message: r.querySelector('[data-testid="user-personal-message"]')?.innerText.replace(/\s+/g, ' ').trim() ?? null,
          })),
        );
        const text = scheme === 'dark' ? 'rgb(226, 232, 240)' : 'rgb(30, 41, 57)';
        const byName = Object.fromEntries(rows.map((r) => [r.name, r]));
        assert.deepEqual(byName['Lucía'], { name: 'Lucía', color: 'rgb(48, 128, 255)', picture: true, initials: null, message: 'HABLANDO DE TODO' });
        assert.deepEqual(byName['Tomás'], { name: 'Tomás', color: 'rgb(251, 44, 54)', picture: true, initials: null, message: 'FAN DEL CAFÉ ☕' });
        assert.deepEqual(byName['Marta'], { name: 'Marta', color: 'rgb(172, 75, 255)', picture: false, initials: 'MA', message: null });
        assert.deepEqual(byName['🎈'], { name: '🎈', color: text, picture: false, initials: '🎈', message: null });
        await frames(page);
        await shot(page, `room-wide-${scheme}`);

        // The card from the keyboard: Enter opens it with focus inside, Escape gives focus back.
        await page.focus('[data-testid="user-row"]:has-text("Tomás")');
        await page.keyboard.press('Enter');
        await page.waitForSelector('[data-testid="user-detail"]');
        assert.ok(await page.evaluate(() => document.querySelector('[data-testid="user-detail"]').contains(document.activeElement)));
        assert.equal(await page.textContent('[data-testid="user-detail-message"]'), 'Fan del café ☕');
        assert.deepEqual(
          await page.$$eval('[data-testid="user-detail"] [data-testid^="user-detail-"]:is(button)', (b) =>
            b.filter((x) => x.textContent).map((x) => [x.textContent, x.disabled]),
          ),
          [
            ['Privado', false],
            ['Zumbido', false],
            ['Ignorar', false],
            ['Designorar', false],
            ['Añadir a amigos', false],
            ['Ignorar siempre', false],
            ['Kick', true],
            ['Ban', true],
          ],
        );
        await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="user-detail"] img')].every((i) => i.complete));
        await frames(page);
        await shot(page, `user-card-${scheme}`);
        main.room.setLevel(me(main), 4);
        await page.waitForSelector('[data-testid="user-detail-kick"]:not([disabled])');
        await page.keyboard.press('Escape');
        await page.waitForSelector('[data-testid="user-detail"]', { state: 'detached' });
        assert.equal(await page.evaluate(() => document.activeElement.textContent.includes('Tomás')), true, 'focus back on the row');

        // A private message from carla: a filled tab; pressing it shows the conversation.
        const body = 'hola, ¿hablamos? :)';
        carla.send(`PM:${me(main).length},${body.length}:${me(main)}${body}`);
        await page.waitForSelector('[data-testid="conversation-tab"][data-unread="true"]');
        assert.ok(await page.$('[data-testid="message-list"]'), 'the public list stays');
        await frames(page);
        await shot(page, `tabs-unread-${scheme}`);
        await page.click('[data-testid="conversation-tab"] button >> nth=0');
        await page.waitForSelector('[data-testid="conversation-view"]');
        assert.equal(await page.getAttribute('[data-testid="presence-dot"]', 'data-present'), 'true');
        assert.match(await page.textContent('[data-testid="private-message-list"]'), /carla> hola, ¿hablamos\?/);
        await frames(page);
        await shot(page, `private-${scheme}`);
        // The other room has no conversation on screen; back in this one it returns.
        await page.click(`[data-testid="room-button"][data-room-id="127.0.0.1:${servers[1].port}"]`);
        await page.waitForFunction((name) => document.querySelector('[data-testid="room-name"]').textContent === name, servers[1].name);
        assert.equal(await page.$('[data-testid="conversation-view"]'), null);
        await page.click(`[data-testid="room-button"][data-room-id="127.0.0.1:${main.port}"]`);
        await page.waitForSelector('[data-testid="conversation-view"]');
        // Close the tab for the next scheme's run.
        await page.click('[data-testid="conversation-tab-close"]');
        await page.waitForSelector('[data-testid="message-list"]');
        main.room.setLevel(me(main), 0);
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
      }
    });

    test(`narrow window, ${scheme}: the user panel keeps focus and closes on Escape`, async () => {
      const page = await joined(scheme, NARROW);
      try {
        await page.waitForSelector('[data-testid="room-card"] >> nth=1');
        assert.equal(await page.textContent('[data-testid="chats-count"]'), '2 activas');
        const fits = await page.$$eval('[data-testid="room-card-leave"]', (buttons) =>
          buttons.every((b) => b.getBoundingClientRect().right <= innerWidth),
        );
        assert.ok(fits, 'every leave button lies inside the narrow window');
        await frames(page);
        await shot(page, `chats-narrow-${scheme}`);
        await page.click(`[data-room-id="127.0.0.1:${servers[0].port}"] [data-testid="room-card-body"]`);
        await page.waitForSelector('[data-testid="room-strip"]');
        assert.equal(await page.$('[data-testid="user-sidebar"]'), null);
        // The other room's two marks (lines, and a mention) show whole on its strip button: the row scrolls sideways and clips.
        const other = servers[1];
        other.room.publicText({ name: 'zoe' }, 'hola');
        other.room.publicText({ name: 'zoe' }, `${me(other)}, ¿estás?`);
        const otherButton = `[data-testid="room-strip"] [data-room-id="127.0.0.1:${other.port}"]`;
        await page.waitForSelector(`${otherButton} [data-testid="unread-personal"]`);
        const clipped = await page.$$eval(`${otherButton} [data-testid^="unread-"]`, (marks) =>
          marks.flatMap((mark) => {
            const own = mark.getBoundingClientRect();
            const row = mark.closest('[data-testid="room-button"]').parentElement.getBoundingClientRect();
            return own.top >= row.top && own.bottom <= row.bottom && own.right <= row.right ? [] : [mark.dataset.testid];
          }),
        );
        assert.deepEqual(clipped, [], 'unread marks cut off by the strip');
        await page.focus('[data-testid="users-button"]');
        await page.keyboard.press('Enter');
        await page.waitForSelector('[data-testid="user-panel"]');
        await waitFor(async () => (await usersShown(page)) === 6, { what: 'six users in the panel' });
        assert.equal(await page.getAttribute('[data-testid="user-panel"] h2', 'class').then((c) => c.includes('text-lg')), true);
        for (let i = 0; i < 10; i++) await page.keyboard.press('Tab');
        assert.ok(
          await page.evaluate(() => document.querySelector('[data-testid="user-panel"]').contains(document.activeElement)),
          'Tab stays in the panel',
        );
        await page.waitForTimeout(300);
        await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="user-panel"] img')].every((i) => i.complete));
        await shot(page, `users-panel-narrow-${scheme}`);
        await page.keyboard.press('Escape');
        await page.waitForSelector('[data-testid="user-panel"]', { state: 'detached' });
        assert.equal(await page.evaluate(() => document.activeElement.dataset.testid), 'users-button');
        // Minimising keeps the room joined and goes back to the cards; entering
        // again shows the same lines (the room kept them all), scrolled to the newest.
        const lines = () => page.$$eval('[data-testid="message-list"] [data-message-type]', (rows) => rows.map((r) => r.textContent));
        for (let i = 1; i <= 40; i++) servers[0].room.publicText(servers[0].room.users.get('Tomás'), `línea ${i}`);
        await page.waitForSelector('text=línea 40');
        assert.ok(await page.$eval('[data-testid="message-list"]', (l) => l.scrollHeight > l.clientHeight), 'the list overflows');
        const kept = () =>
          page.evaluate(
            (id) => window.__velmoraAutomation.stores.publicChatStore.getState().messages[id].map((m) => m.id),
            `127.0.0.1:${servers[0].port}`,
          );
        const before = await lines();
        const keptBefore = await kept();
        await page.click('[data-testid="minimise-room"]');
        await page.waitForSelector('[data-testid="chats-page"]');
        assert.equal(await page.evaluate(() => window.__velmoraAutomation.stores.openChatroomsStore.getState().openChatrooms.length), 2);
        await page.click(`[data-room-id="127.0.0.1:${servers[0].port}"] [data-testid="room-card-body"]`);
        await page.waitForSelector('[data-testid="message-list"]');
        assert.deepEqual(await kept(), keptBefore);
        // The list draws the rows near its view: the newest of the same lines, in the same order.
        const after = await lines();
        assert.ok(after.length > 0 && after.length <= before.length, `${after.length} rows drawn, ${before.length} before`);
        assert.deepEqual(after, before.slice(before.length - after.length));
        const newestInView = await page.$eval(
          '[data-testid="message-list-end"]',
          (end) => end.getBoundingClientRect().bottom <= end.closest('[data-testid="message-list"]').getBoundingClientRect().bottom + 1,
        );
        assert.ok(newestInView, 'back at the newest line');
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
      }
    });
  }
});
