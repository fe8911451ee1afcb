// The README's pictures of the real window, made from the demo rooms: home,
// the room browser with the rooms, a room with its users, the settings.
// In the test run they are artefacts; scripts/screenshots sets
// VELMORA_SCREENSHOTS=docs/screenshots to renew the committed ones.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startDemo } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, freePort, settle, waitFor } from '../lib/harness.mjs';

const OUT = path.resolve(process.env.VELMORA_SCREENSHOTS ?? path.join(ARTIFACTS, 'screenshots'));
const WIDTH = 1024;
const HEIGHT = 700;
const NICKNAME = 'Nuria';

/** The demo on a free pair of ports (its second room takes the port after the first). */
async function startDemoRooms() {
  for (let attempt = 0; ; attempt++) {
    try {
      return await startDemo({ port: await freePort() });
    } catch (error) {
      if (attempt >= 5 || error.code !== 'EADDRINUSE') throw error;
    }
  }
}

describe('README screenshots from the demo rooms', () => {
  let driver;
  let page;
  let demo;
  let main;

  const exists = (selector) => page.executeScript('return !!document.querySelector(arguments[0])', selector);
  const go = (route) =>
    page.executeScript(`history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, route);
  const shoot = async (name) => {
    await settle(page);
    await writeFile(path.join(OUT, `${name}.png`), await page.takeScreenshot(), 'base64');
  };

  before(async () => {
    mkdirSync(OUT, { recursive: true });
    demo = await startDemoRooms();
    [main] = demo.rooms;
    driver = await Driver.start();
    page = await driver.session();
    await page.manage().window().setRect({ width: WIDTH, height: HEIGHT });
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation && window.__velmoraAutomation.stores.preferences.getState().username !== ""'), {
      what: 'the interface with its first-run identity',
      timeout: 20_000,
    });
    // A fixed nickname, so the pictures do not change with each run's invented one.
    await page.executeAsyncScript(
      `const [name, done] = arguments;
       crypto.subtle.digest('SHA-1', new TextEncoder().encode(name)).then((d) => {
         const id = [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join('');
         const prefs = window.__velmoraAutomation.stores.preferences.getState();
         prefs.setPreference({ key: 'username', value: name });
         prefs.setPreference({ key: 'userId', value: id });
         done(true);
       });`,
      NICKNAME,
    );
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await demo?.stop();
  });

  test('home', async () => {
    const size = await page.executeScript('return [innerWidth, innerHeight]');
    assert.deepEqual(size, [WIDTH, HEIGHT], 'the web view fills the resized window');
    await waitFor(() => exists('[data-testid="home-page"]'), { what: 'the home page' });
    await shoot('home');
  });

  test('room browser with the demo rooms', async () => {
    await go('/chatrooms');
    await waitFor(() => exists('[data-testid="chatrooms-page"]'), { what: 'the room browser' });
    await shoot('room-browser');
  });

  test('a room with its user list', async () => {
    const id = `127.0.0.1:${main.port}`;
    await page.executeScript(
      `const [id, name, port] = arguments;
       window.__velmoraAutomation.joinChatroom({ id, name, ip: '127.0.0.1', port });
       window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(id);`,
      id, main.name, main.port,
    );
    await go('/chats/chatroom');
    // Our users in the list, Lucía's greeting and a few lines of the demo's talk.
    await waitFor(
      () => page.executeScript(`const names = [...document.querySelectorAll('[data-testid="user-name"]')].map((e) => e.textContent);
        const rows = [...document.querySelectorAll('[data-testid="message-list"] [data-message-type]')].map((e) => e.textContent);
        return ['Lucía', 'Tomás', arguments[0]].every((n) => names.includes(n))
          && rows.some((t) => t.includes('Bienvenido a la sala'))
          && rows.filter((t) => t.includes('Lucía') || t.includes('Tomás')).length >= 4;`, NICKNAME),
      { what: 'the users and the first lines of the demo room', timeout: 40_000, interval: 200 },
    );
    await shoot('room');
  });

  test('settings', async () => {
    await go('/settings');
    await waitFor(() => exists('[data-testid="settings-page"]'), { what: 'the settings page' });
    await shoot('settings');
  });
});
