// A room that talks (a line every 200 ms) in the real window: reading back
// holds what is on screen, the button counts and jumps, a second joined room
// shows its count on the rail, a mention raises one notification, a
// 3,000-character word wraps, and with no notification service a refused
// action still shows its notice inside the window.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { ARTIFACTS, Driver, focusElsewhere, focusProgram, programWindow, screenshot, settle, toastTexts, waitFor } from '../lib/harness.mjs';
import { startNotificationRecorder } from '../lib/servers.mjs';

const run = promisify(execFile);
const LOG = path.join(ARTIFACTS, 'busy-room-notifications.log');
const notifyLines = () => (existsSync(LOG) ? readFileSync(LOG, 'utf8').split('\n').filter((l) => /\bNotify\b/.test(l)) : []);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

describe('a busy room in the real window', () => {
  let driver;
  let page;
  let daemon;
  let busy;
  let quiet;
  let ana;
  let luis;
  let me;
  let talking;
  let sent = 0;

  const list = '[data-testid="message-list"]';
  const exists = async (selector) => (await page.findElements(By.css(selector))).length > 0;
  const attr = (selector, name) => page.executeScript('const e = document.querySelector(arguments[0]); return e && e.getAttribute(arguments[1]);', selector, name);
  // The row at the top edge of the list: its text and its distance from that edge.
  const topRow = () =>
    page.executeScript(`
      const list = document.querySelector('[data-testid="message-list"]');
      const edge = list.getBoundingClientRect().top;
      const row = [...list.querySelectorAll('[data-message-type]')].find((r) => r.getBoundingClientRect().bottom > edge + 1);
      return row && { text: row.textContent, offset: Math.round(row.getBoundingClientRect().top - edge) };`);
  const railCount = (id, which) =>
    page.executeScript(
      'const b = document.querySelector(`[data-testid="room-button"][data-room-id="${arguments[0]}"] [data-testid="${arguments[1]}"]`); return b && b.textContent;',
      id,
      which,
    );

  before(async () => {
    daemon = await startNotificationRecorder(LOG);
    busy = await startRoomServer({ name: 'Sala Animada' });
    quiet = await startRoomServer({ name: 'Sala Tranquila' });
    driver = await Driver.start();
    page = await driver.session();
    await focusProgram(page);
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation && window.__velmoraAutomation.stores.preferences.getState().username !== ""'), {
      what: 'the interface with its first-run identity',
      timeout: 20_000,
    });
    ana = await TestClient.connect(busy.url);
    await ana.login('ana');
    luis = await TestClient.connect(quiet.url);
    await luis.login('luis');
    await page.executeScript(
      `const [busyPort, quietPort] = arguments;
       const a = window.__velmoraAutomation;
       a.joinChatroom({ id: '127.0.0.1:' + busyPort, name: 'Sala Animada', ip: '127.0.0.1', port: busyPort });
       a.joinChatroom({ id: '127.0.0.1:' + quietPort, name: 'Sala Tranquila', ip: '127.0.0.1', port: quietPort });
       a.stores.openChatroomsStore.getState().setCurrentChatroomId('127.0.0.1:' + busyPort);
       history.pushState(null, '', '/chats/chatroom');
       dispatchEvent(new PopStateEvent('popstate'));`,
      busy.port,
      quiet.port,
    );
    for (const server of [busy, quiet]) {
      await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && !['ana', 'luis'].includes(s.name)), { what: 'the program logged in', timeout: 20_000 });
    }
    me = [...busy.room.sessions].find((s) => s.loggedIn && s.name !== 'ana').name;
    // More than the 150 lines a room keeps, so every new line drops the oldest.
    for (; sent < 170; sent++) ana.send(`PUBLIC:línea ${sent}`);
    await waitFor(async () => (await page.executeScript(`return document.querySelector('${list}').textContent`)).includes('línea 169'), { what: 'the first lines' });
    talking = setInterval(() => ana.send(`PUBLIC:línea ${sent++}`), 200);
  });

  after(async () => {
    clearInterval(talking);
    ana?.socket.close();
    luis?.socket.close();
    await page?.quit().catch(() => {});
    await driver?.stop();
    await busy?.stop();
    await quiet?.stop();
    daemon?.stop();
  });

  test('scrolled up, the line at the top stays put for 10 s; the button counts the new lines and brings the newest', async () => {
    assert.equal(await attr(list, 'data-following'), 'true');
    assert.equal(await attr(list, 'role'), 'region');
    assert.equal(await attr(list, 'aria-label'), 'Mensajes');
    // The reader scrolls up by a few lines.
    await page.executeScript(`const l = document.querySelector('${list}'); l.scrollTop = l.scrollTop - 300;`);
    await waitFor(async () => (await attr(list, 'data-following')) === 'false', { what: 'the list to stop following' });
    await sleep(300);
    const first = await topRow();
    const sentBefore = sent;
    for (let i = 0; i < 10; i++) {
      await sleep(1000);
      assert.deepEqual(await topRow(), first, `after ${i + 1} s`);
    }
    const label = await waitFor(async () => (await exists('[data-testid="jump-to-newest"]')) && page.findElement(By.css('[data-testid="jump-to-newest"]')).getText(), {
      what: 'the button',
    });
    const count = Number(/^(\d+) mensajes nuevos$/.exec(label)?.[1]);
    assert.ok(count >= sent - sentBefore - 5 && count <= sent - sentBefore + 5, `"${label}" after ${sent - sentBefore} lines`);
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'busy-room-reading-back.png'), await screenshot(page), 'base64');

    await page.findElement(By.css('[data-testid="jump-to-newest"]')).click();
    await waitFor(async () => (await attr(list, 'data-following')) === 'true', { what: 'following again' });
    const newest = `línea ${sent - 1}`;
    await waitFor(
      () =>
        page.executeScript(
          `const list = document.querySelector('${list}');
           const rows = [...list.querySelectorAll('[data-message-type]')];
           const last = rows.at(-1);
           return last.getBoundingClientRect().bottom <= list.getBoundingClientRect().bottom + 1 && last.textContent.includes('línea');`,
        ),
      { what: `the newest line (${newest}) in view` },
    );
    assert.equal(await exists('[data-testid="jump-to-newest"]'), false);
  });

  test('End from the list goes back to the newest line', async () => {
    await page.executeScript(`const l = document.querySelector('${list}'); l.scrollTop = 0;`);
    await waitFor(async () => (await attr(list, 'data-following')) === 'false', { what: 'the list to stop following' });
    await page.findElement(By.css(list)).sendKeys(Key.END);
    await waitFor(async () => (await attr(list, 'data-following')) === 'true', { what: 'following after End' });
  });

  test("a second joined room's count appears on its rail entry", async () => {
    const quietId = `127.0.0.1:${quiet.port}`;
    for (const text of ['uno', 'dos', 'tres']) luis.send(`PUBLIC:${text}`);
    await waitFor(async () => (await railCount(quietId, 'unread-lines')) === '3', { what: 'the count 3 on the rail' });
    assert.equal(await railCount(quietId, 'unread-personal'), null);
    assert.equal(await railCount(`127.0.0.1:${busy.port}`, 'unread-lines'), null, 'the room on screen has no count');
  });

  test('a mention in a room not on screen raises one notification, marks the room and the title, and asks for attention', async () => {
    const quietId = `127.0.0.1:${quiet.port}`;
    const closeOther = await focusElsewhere(page);
    try {
      luis.send(`PUBLIC:hola ${me.toUpperCase()}, ¿estás?`);
      luis.send(`PUBLIC:${me}: mira esto`);
      await waitFor(() => notifyLines().some((l) => l.includes(`"Mención" "luis te ha mencionado en Sala Tranquila"`)), {
        what: 'the mention notification',
        timeout: 15_000,
      });
      await waitFor(async () => (await railCount(quietId, 'unread-personal')) === '2', { what: 'two mentions on the rail' });
      await sleep(1000);
      assert.equal(notifyLines().filter((l) => l.includes('"Mención"')).length, 1, notifyLines().join('\n'));
      const window = await programWindow(page);
      const { stdout: title } = await run('xdotool', ['getwindowname', window]);
      assert.equal(title.trim(), '(2) Velmora');
      const { stdout: hints } = await run('xprop', ['-id', window, 'WM_HINTS']);
      assert.match(hints, /urgen/i, hints);
    } finally {
      closeOther();
    }
    await focusProgram(page);
    const window = await programWindow(page);
    await waitFor(async () => !/urgen/i.test((await run('xprop', ['-id', window, 'WM_HINTS'])).stdout), { what: 'the urgency hint to clear' });

    // The picture of the README: reading back in the busy room, the other room's marks on the rail.
    await page.executeScript(`const l = document.querySelector('${list}'); l.scrollTop = l.scrollTop - 200;`);
    await waitFor(() => exists('[data-testid="jump-to-newest"]'), { what: 'the button' });
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'busy-room.png'), await screenshot(page), 'base64');
    await page.findElement(By.css('[data-testid="jump-to-newest"]')).click();
  });

  test('a 3,000-character word leaves the list without a horizontal scroll bar', async () => {
    const word = 'w'.repeat(3000);
    ana.send(`PUBLIC:${word}`);
    await waitFor(() => page.executeScript(`return document.querySelector('${list}').textContent.includes(arguments[0])`, word), { what: 'the long word drawn' });
    const sizes = await page.executeScript(`
      const l = document.querySelector('${list}');
      return { list: l.scrollWidth - l.clientWidth, page: document.documentElement.scrollWidth - innerWidth };`);
    assert.deepEqual(sizes, { list: 0, page: 0 });
  });

  test('with no notification service a refused action still shows its notice', async () => {
    clearInterval(talking);
    daemon.stop();
    daemon = null;
    await waitFor(async () => {
      const { stdout } = await run('dbus-send', [
        '--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.Notifications',
      ]);
      return stdout.includes('boolean false');
    }, { what: 'the notification service gone' });
    const closeOther = await focusElsewhere(page);
    try {
      await page.executeScript(`history.pushState(null, '', '/chatrooms'); dispatchEvent(new PopStateEvent('popstate'));`);
      await page.findElement(By.css('button[aria-label="Añadir sala manualmente"]')).click();
      await waitFor(() => exists('[data-testid="manual-room-dialog"]'), { what: 'the dialog' });
      await page.findElement(By.css('input[name="ip"]')).sendKeys('300.1.2.3');
      await page.findElement(By.css('input[name="port"]')).sendKeys('5000');
      await page.findElement(By.css('input[name="name"]')).sendKeys('Sala Imposible', Key.ENTER);
      await waitFor(async () => (await toastTexts(page)).includes('Error: La dirección debe ser una IPv4, un nombre de equipo o una IPv6 entre corchetes.'), { what: 'the error notice' });
      assert.equal(await attr('[data-testid="toast"][data-kind="error"]', 'role'), 'alert');
    } finally {
      closeOther();
    }
  });
});
