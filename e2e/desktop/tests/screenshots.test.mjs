// The README's pictures of the real window, made from the demo rooms: home,
// the room browser with the rooms, a room with its users, the settings.
// In the test run they are artefacts; scripts/screenshots sets
// VELMORA_SCREENSHOTS=docs/screenshots to renew the committed ones.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync } from 'node:fs';
import os from 'node:os';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startDemo } from '../../../tools/room-server/index.mjs';
import { By } from 'selenium-webdriver';
import { ARTIFACTS, Driver, freePort, screenshot, settle, waitFor } from '../lib/harness.mjs';
import { startRoomList } from '../lib/servers.mjs';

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
  let roomList;

  const button = (name) => page.findElement(By.css(`button[aria-label="${name}"]`));
  const cardOf = (room) => page.findElement(By.css(`[data-testid="room-card"][data-room-id="127.0.0.1:${room.port}"]`));
  const buttonIn = async (element, label) => {
    for (const b of await element.findElements(By.css('button'))) if ((await page.executeScript('return arguments[0].textContent.trim()', b)) === label) return b;
    return null;
  };
  const exists = (selector) => page.executeScript('return !!document.querySelector(arguments[0])', selector);
  const go = (route) =>
    page.executeScript(`history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, route);
  const shoot = async (name) => {
    await settle(page);
    await writeFile(path.join(OUT, `${name}.png`), await screenshot(page), 'base64');
  };

  before(async () => {
    mkdirSync(OUT, { recursive: true });
    // A first-run profile of its own: rooms and names other test files left behind stay out of the pictures.
    const profile = mkdtempSync(path.join(process.env.VELMORA_PROFILE ?? os.tmpdir(), 'screenshots-'));
    for (const dir of ['DATA', 'CACHE', 'CONFIG', 'STATE']) {
      process.env[`XDG_${dir}_HOME`] = path.join(profile, dir.toLowerCase());
      mkdirSync(process.env[`XDG_${dir}_HOME`]);
    }
    demo = await startDemoRooms();
    [main] = demo.rooms;
    // Discovery starts from the main room's announcer, named by a room list on loopback; it finds the second room through it.
    roomList = await startRoomList([{ host: '127.0.0.1', port: main.udpPort }]);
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
    await page.executeScript('window.__velmoraAutomation.setRoomListUrl(arguments[0])', roomList.url);
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await demo?.stop();
    await roomList?.close();
  });

  test('home', async () => {
    const size = await page.executeScript('return [innerWidth, innerHeight]');
    assert.deepEqual(size, [WIDTH, HEIGHT], 'the web view fills the resized window');
    await waitFor(() => exists('[data-testid="home-page"]'), { what: 'the home page' });
    await shoot('home');
  });

  test('room browser with the demo rooms', async () => {
    const home = await page.findElement(By.css('[data-testid="home-page"]'));
    await (await buttonIn(home, 'Comenzar a Explorar')).click();
    await waitFor(() => exists('[data-testid="chatrooms-page"]'), { what: 'the room browser' });
    await (await button('Descubrir salas via UDP')).click();
    for (const room of demo.rooms) {
      await waitFor(async () => (await page.findElements(By.css(`[data-testid="room-card"][data-room-id="127.0.0.1:${room.port}"]`))).length > 0, {
        what: `the card of ${room.name}`,
        timeout: 20_000,
      });
    }
    // The picture shows the browser at rest, after the run has ended.
    await waitFor(async () => (await (await button('Descubrir salas via UDP')).getAttribute('aria-busy')) === 'false', {
      what: 'the discovery run to end',
      timeout: 60_000,
      interval: 250,
    });
    await shoot('room-browser');
  });

  test('a room with its user list', async () => {
    await (await buttonIn(await cardOf(main), 'Unirse')).click();
    await (await waitFor(async () => buttonIn(await cardOf(main), 'Ir a la sala'), { what: '"Ir a la sala"' })).click();
    await waitFor(() => page.executeScript('return location.pathname === "/chats/chatroom"'), { what: 'the room view' });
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
