// Two clients in one room of the room server: the real program and a test
// client ("ana"). Lines go both ways, a private message gets its tab, its
// unread mark and one alert (a notice inside the focused window, nothing on
// the recording notification daemon), the user card buzzes ("Comando
// enviado") and offers Kick and Ban only once the room gives us a level
// (Kick asking first).
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { ARTIFACTS, Driver, focusProgram, screenshot, settle, toastTexts, waitFor } from '../lib/harness.mjs';
import { startNotificationRecorder } from '../lib/servers.mjs';

const LOG = path.join(ARTIFACTS, 'rooms-notifications.log');
const notifyLines = () => (existsSync(LOG) ? readFileSync(LOG, 'utf8').split('\n').filter((l) => /\bNotify\b/.test(l)) : []);
const count = (re) => notifyLines().filter((l) => re.test(l)).length;
const lengths = (...fields) => fields.map((f) => f.length).join(',');

describe('two clients in one room: the program and ana', () => {
  let driver;
  let page;
  let daemon;
  let server;
  let ana;
  let me;
  let roomId;

  const css = (selector) => page.findElement(By.css(selector));
  const exists = async (selector) => (await page.findElements(By.css(selector))).length > 0;
  const text = (selector) => page.executeScript('const e = document.querySelector(arguments[0]); return e ? e.textContent : null;', selector);
  const shoot = async (name) => {
    await settle(page);
    await writeFile(path.join(ARTIFACTS, `${name}.png`), await screenshot(page), 'base64');
  };
  const anaRow = () => `[data-testid="user-row"][data-user-id="${ana.userId}"]`;
  // What the program writes is typed into the composer at the bottom of the room view.
  const type = async (text) => {
    const input = await css('[data-testid="composer-slot"] [data-testid="message-input"]');
    await input.sendKeys(text, Key.ENTER);
  };

  before(async () => {
    daemon = await startNotificationRecorder(LOG);
    server = await startRoomServer({ name: 'Sala Doble', topic: 'Dos clientes', version: 'II' });
    roomId = `127.0.0.1:${server.port}`;
    driver = await Driver.start();
    page = await driver.session();
    await focusProgram(page);
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation && window.__velmoraAutomation.stores.preferences.getState().username !== ""'), {
      what: 'the interface with its first-run identity',
      timeout: 20_000,
    });
    ana = await TestClient.connect(server.url);
    await ana.login('ana', { personalMessage: 'hola, soy ana' });
    ana.userId = await page.executeScript(
      `return crypto.subtle.digest('SHA-1', new TextEncoder().encode('ana')).then((d) => [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join(''))`,
    );
    await page.executeScript(
      `const [id, port] = arguments;
       window.__velmoraAutomation.joinChatroom({ id, name: 'Sala Doble', ip: '127.0.0.1', port });
       history.pushState(null, '', '/chats');
       dispatchEvent(new PopStateEvent('popstate'));`,
      roomId,
      server.port,
    );
    await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && s.name !== 'ana'), { what: 'the program logged in', timeout: 20_000 });
    me = [...server.room.sessions].find((s) => s.loggedIn && s.name !== 'ana').name;
  });

  after(async () => {
    ana?.socket.close();
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
    daemon?.stop();
  });

  test('the room card enters the room; public lines go both ways; the list shows both users', async () => {
    await waitFor(() => exists(`[data-testid="room-card"][data-room-id="${roomId}"]`), { what: 'the room card' });
    assert.equal(await text('[data-testid="chats-count"]'), '1 activas');
    await shoot('rooms-chats');
    await css('[data-testid="room-card-body"]').click();
    await waitFor(() => exists('[data-testid="chatroom-page"]'), { what: 'the room view' });
    assert.equal(await page.executeScript('return location.pathname'), '/chats/chatroom');
    await waitFor(() => exists(anaRow()), { what: "ana's row in the user list" });
    const names = await page.executeScript(`return [...document.querySelectorAll('[data-testid="user-name"]')].map((e) => e.textContent)`);
    assert.deepEqual(new Set(names), new Set(['ana', me]));

    ana.send(`PUBLIC:hola desde ana ✓`);
    await waitFor(async () => (await text('[data-testid="message-list"]'))?.includes('ana> hola desde ana ✓'), { what: "ana's line drawn" });
    const from = ana.frames.length;
    await type('hola ana, soy yo');
    const heard = await ana.waitFor((p) => p.keyword === 'PUBLIC' && p.fields[1] === 'hola ana, soy yo', { from });
    assert.equal(heard.fields[0], me);
    await waitFor(async () => (await text('[data-testid="message-list"]'))?.includes(`${me}> hola ana, soy yo`), { what: 'our own line drawn' });
  });

  test('a private message both ways: a filled tab, one alert, the conversation on pressing it', async () => {
    const pm = (body) => `PM:${lengths(me, body)}:${me}${body}`;
    ana.send(pm('psst, en privado'));
    await waitFor(() => exists(`[data-testid="conversation-tab"][data-user-id="${ana.userId}"][data-unread="true"]`), { what: 'the unread tab' });
    await waitFor(async () => (await toastTexts(page)).includes('Mensaje privado: Nuevo mensaje privado de ana en Sala Doble'), {
      what: 'the private alert inside the window',
      timeout: 15_000,
    });
    assert.ok(await exists('[data-testid="message-list"]'), 'the public list stays on screen');

    await css(`[data-testid="conversation-tab"][data-user-id="${ana.userId}"] button`).click();
    await waitFor(() => exists('[data-testid="conversation-view"]'), { what: 'the conversation' });
    assert.equal(await css(`[data-testid="conversation-tab"][data-user-id="${ana.userId}"]`).getAttribute('data-unread'), 'false');
    assert.ok((await text('[data-testid="private-message-list"]')).includes('ana> psst, en privado'));

    // The composer writes to the conversation on screen; our copy joins it.
    const from = ana.frames.length;
    await type('te leo');
    const heard = await ana.waitFor((p) => p.keyword === 'PM' && p.fields[1] === 'te leo', { from });
    assert.equal(heard.fields[0], me);
    await waitFor(async () => (await text('[data-testid="private-message-list"]')).includes('te leo'), { what: 'our private line drawn' });
    assert.equal(await text('[data-testid="message-list"]'), null, 'nothing went to the public list');

    // Still announced: a second line raises nothing.
    ana.send(pm('¿sigues?'));
    await waitFor(async () => (await text('[data-testid="private-message-list"]')).includes('¿sigues?'), { what: 'the second private line' });
    await new Promise((r) => setTimeout(r, 1000));
    assert.deepEqual((await toastTexts(page)).filter((t) => t.startsWith('Mensaje privado')), ['Mensaje privado: Nuevo mensaje privado de ana en Sala Doble']);
    assert.equal(count(/"Mensaje privado"/), 0, 'the window has the focus: no desktop notification');
    await shoot('rooms-private');

    await css('[data-testid="minimise-conversation"]').click();
    await waitFor(() => exists('[data-testid="message-list"]'), { what: 'the public list again' });
    const marks = await page.executeScript(
      `const s = window.__velmoraAutomation.stores.privateChatStore.getState(); const k = arguments[0];
       return [s.hasNewMessages[k] === true, s.wasNotified[k] === true];`,
      roomId + ana.userId,
    );
    assert.deepEqual(marks, [false, false], 'minimising clears the unread and announced marks');
  });

  test('the card buzzes once per press with "Comando enviado"; a buzz from ana alerts once', async () => {
    await css(anaRow()).click();
    await waitFor(() => exists('[data-testid="user-detail"]'), { what: 'the user card' });
    assert.equal(await text('[data-testid="user-detail-message"]'), 'hola, soy ana');
    const from = ana.frames.length;
    await css('[data-testid="user-detail-buzz"]').click();
    await ana.waitFor((p) => p.keyword === 'BUZZ' && p.fields[0] === me, { from });
    await waitFor(async () => (await toastTexts(page)).includes('Velmora: Comando enviado'), { what: '"Comando enviado"', timeout: 15_000 });
    assert.equal(await css('[data-testid="user-detail-buzz"]').isEnabled(), false, 'Zumbido rests for 3 s');
    await waitFor(() => css('[data-testid="user-detail-buzz"]').isEnabled(), { what: 'Zumbido again', timeout: 6_000 });

    ana.send(`BUZZ:${me.length}:${me}`);
    ana.send(`BUZZ:${me.length}:${me}`);
    await waitFor(async () => (await toastTexts(page)).includes('Buzz: Zumbido de ana'), { what: 'the buzz alert', timeout: 15_000 });
    await waitFor(() => page.executeScript('return window.__velmoraAutomation.stores.modalStore.getState().buzzes.counter === 2'), { what: 'both buzzes in' });
    await new Promise((r) => setTimeout(r, 1000));
    const buzzes = await page.executeScript(
      `return [...document.querySelectorAll('[data-testid="toast"]')].filter((t) => t.textContent.includes('Zumbido de ana')).map((t) => t.textContent)`,
    );
    assert.equal(buzzes.length, 1, 'one notice');
    assert.ok(!buzzes[0].includes('×2'), 'announced once, not merged twice');
    assert.equal(count(/"Buzz"/), 0, notifyLines().join('\n'));
  });

  test('Kick and Ban wait for a level above 0 from the room', async () => {
    assert.ok(await exists('[data-testid="user-detail"]'), 'the card stayed open');
    assert.equal(await css('[data-testid="user-detail-kick"]').isEnabled(), false);
    assert.equal(await css('[data-testid="user-detail-ban"]').isEnabled(), false);
    server.room.setLevel(me, 2);
    await waitFor(() => css('[data-testid="user-detail-kick"]').isEnabled(), { what: 'Kick enabled at level 2' });
    assert.equal(await css('[data-testid="user-detail-ban"]').isEnabled(), true);
    await shoot('rooms-card');
    // Kick asks first; "Cancelar" sends nothing and leaves the card as it was.
    const from = ana.frames.length;
    await css('[data-testid="user-detail-kick"]').click();
    await waitFor(() => exists('[data-testid="confirm-action"]'), { what: 'the question before the kick' });
    assert.equal(await text('[data-testid="confirm-action"] h2'), '¿Expulsar a ana de Sala Doble?');
    await css('[data-testid="confirm-reason"]').sendKeys(Key.ESCAPE);
    await waitFor(async () => !(await exists('[data-testid="confirm-action"]')), { what: 'the question gone' });
    assert.equal(await page.executeScript('return document.activeElement && document.activeElement.dataset.testid'), 'user-detail-kick', 'focus back on Kick');
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(ana.closed, false, 'ana is still there');
    assert.equal(ana.frames.slice(from).some((f) => f.includes('kicked')), false);

    await css('[data-testid="user-detail"]').sendKeys(Key.ESCAPE);
    await waitFor(async () => !(await exists('[data-testid="user-detail"]')), { what: 'the card closed by Escape' });
    assert.equal(await page.executeScript('return document.activeElement && document.activeElement.dataset.userId'), ana.userId, 'focus back on the row');
    await shoot('rooms-room');
  });
});
