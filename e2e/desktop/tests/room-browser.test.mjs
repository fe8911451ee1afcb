// The first road of the program in the real window: from the welcome page to
// the room browser, "Descubrir salas via UDP" finds a room of the local room
// server through its UDP announcer (named by a room-list service on loopback,
// fetched by the page from the program's own scheme), the desktop is told
// how many rooms were found, and the room is joined and opened.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, focusProgram, screenshot, settle, toastTexts, waitFor } from '../lib/harness.mjs';
import { startNotificationRecorder, startRoomList } from '../lib/servers.mjs';

const LOG = path.join(ARTIFACTS, 'room-browser-notifications.log');
const notifyLines = () => (existsSync(LOG) ? readFileSync(LOG, 'utf8').split('\n').filter((l) => /\bNotify\b/.test(l)) : []);

describe('finding and joining a room in the real window', () => {
  let driver;
  let page;
  let daemon;
  let room;
  let roomList;

  before(async () => {
    daemon = await startNotificationRecorder(LOG);
    room = await startRoomServer({ name: 'Sala Descubierta', topic: 'Hola desde UDP', version: 'II', udpPort: 0, serverText: 'sb0t 5.43.5' });
    roomList = await startRoomList([{ host: '127.0.0.1', port: room.udpPort }, { host: 'rooms.example.org', port: 1 }]);
    driver = await Driver.start();
    page = await driver.session();
    await focusProgram(page);
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
    await page.executeScript('window.__velmoraAutomation.setRoomListUrl(arguments[0])', roomList.url);
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await room?.stop();
    await roomList?.close();
    daemon?.stop();
  });

  const button = (name) => page.findElement(By.css(`button[aria-label="${name}"]`));
  const cardOf = (id) => page.findElement(By.css(`[data-testid="room-card"][data-room-id="${id}"]`));
  // Text as the document holds it (WebDriver's rendered text may be empty for a card still fading in).
  const text = (element) => page.executeScript('return arguments[0].textContent.trim()', element);
  const buttonIn = async (element, label) => {
    for (const b of await element.findElements(By.css('button'))) if ((await text(b)) === label) return b;
    return null;
  };

  test('Comenzar a Explorar, Descubrir, Unirse, Ir a la sala', async () => {
    const id = `127.0.0.1:${room.port}`;
    const start = await waitFor(() => buttonIn(page.findElement(By.css('[data-testid="home-page"]')), 'Comenzar a Explorar'), { what: 'the welcome page' });
    await start.click();
    await waitFor(() => page.executeScript('return location.pathname === "/chatrooms"'), { what: 'the room browser' });
    await page.findElement(By.xpath('//h1[text()="Explorar Salas"]'));

    await (await button('Descubrir salas via UDP')).click();
    // The room shows as soon as it is announced, while the run goes on.
    const card = await waitFor(async () => (await page.findElements(By.css(`[data-testid="room-card"][data-room-id="${id}"]`)))[0], {
      what: 'the discovered room as a card',
      timeout: 20_000,
    });
    assert.equal(await text(await card.findElement(By.css('[data-testid="room-name"]'))), 'Sala Descubierta');
    assert.equal(await card.findElement(By.css('[data-testid="server-badge"]')).getAttribute('data-velmora'), 'true');
    assert.equal(await (await button('Descubrir salas via UDP')).getAttribute('aria-busy'), 'true');

    // The page asked the room-list service from its own scheme.
    assert.equal(roomList.requests.length, 1);
    assert.equal(roomList.requests[0].accept, 'application/json');
    assert.match(roomList.requests[0].origin ?? '', /^velmora:|^null$/);

    // After 15 s without news the run ends: the focused window says so, the button is free again.
    await waitFor(async () => (await toastTexts(page)).includes('Velmora: 1 sala encontrada'), {
      what: 'the "1 sala encontrada" notice',
      timeout: 60_000,
      interval: 250,
    });
    assert.deepEqual(notifyLines().filter((l) => l.includes('sala encontrada')), [], 'the focused window needs no desktop notification');
    await waitFor(async () => (await (await button('Descubrir salas via UDP')).getAttribute('aria-busy')) === 'false', { what: 'the busy mark to clear' });
    const cached = await page.executeScript('return JSON.parse(localStorage.getItem("ares:cached_servers"))');
    assert.deepEqual(cached, [id]);

    await (await buttonIn(await cardOf(id), 'Unirse')).click();
    await waitFor(async () => (await text(await cardOf(id))).includes('Abierta'), { what: 'the card marked open' });
    assert.equal(await page.executeScript('return location.pathname'), '/chatrooms');
    await settle(page);
    writeFileSync(path.join(ARTIFACTS, 'room-browser-discovered.png'), await screenshot(page), 'base64');

    await (await waitFor(async () => buttonIn(await cardOf(id), 'Ir a la sala'), { what: '"Ir a la sala"' })).click();
    await waitFor(() => page.executeScript('return location.pathname === "/chats/chatroom"'), { what: 'the room view' });
    await waitFor(
      () =>
        page.executeScript(
          `return [...document.querySelectorAll('[data-testid="message-list"] [data-message-type]')].some((row) => row.textContent.trim() === 'Ready');`,
        ),
      { what: 'the room\'s "Ready" line', timeout: 20_000 },
    );
    assert.ok([...room.room.sessions].some((s) => s.loggedIn), 'the room saw our login');
    await settle(page);
    writeFileSync(path.join(ARTIFACTS, 'room-browser-road.png'), await screenshot(page), 'base64');
  });
});
