// Keeping order in a room, in the real window: the room's own password saved
// in "Opciones de la sala" logs in after every connection and is written
// nowhere in the profile (no secret service here: it is kept for the run);
// the card's muzzle, redirect and kick with a reason send their commands
// after the question; "Baneados" lists the room's two bans and "Desbanear"
// sends the unban.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { ARTIFACTS, Driver, focusProgram, screenshot, settle, toastTexts, waitFor } from '../lib/harness.mjs';

const PASSWORD = 'clave ñandú ★ 42';

/** Every file under `dir`, recursively. */
function filesUnder(dir) {
  let entries;
  try {
    entries = readdirSync(dir);
  } catch {
    return [];
  }
  return entries.flatMap((name) => {
    const file = path.join(dir, name);
    try {
      return statSync(file).isDirectory() ? filesUnder(file) : [file];
    } catch {
      return [];
    }
  });
}

describe('keeping order in a room', () => {
  let driver;
  let page;
  let server;
  let ana;
  let me;
  let roomId;
  /** Every COMMAND the program sent, as received. */
  const commands = [];

  const css = (selector) => page.findElement(By.css(selector));
  const exists = async (selector) => (await page.findElements(By.css(selector))).length > 0;
  const text = (selector) => page.executeScript('const e = document.querySelector(arguments[0]); return e ? e.textContent : null;', selector);
  const shoot = async (name) => {
    await settle(page);
    await writeFile(path.join(ARTIFACTS, `${name}.png`), await screenshot(page), 'base64');
  };
  const anaRow = () => `[data-testid="user-row"][data-user-id="${ana.userId}"]`;
  const roomSaid = (line) => waitFor(async () => (await text('[data-testid="message-list"]'))?.includes(line), { what: `"${line}" in the room`, timeout: 15_000 });
  const sentCommand = (line) => waitFor(() => commands.includes(line), { what: `the command ${line}`, timeout: 15_000 });
  const openRoomMenu = async () => {
    await css('[data-testid="room-menu"]').click();
    await waitFor(() => exists('[data-testid="room-menu-items"]'), { what: 'the room menu' });
  };
  const programSession = () => [...server.room.sessions].find((s) => s.loggedIn && s.name !== 'ana');

  before(async () => {
    server = await startRoomServer({
      name: 'Sala Orden',
      version: 'II',
      passwords: { [PASSWORD]: 2 },
      banned: ['viejo', 'otro viejo'],
      onFrame: (name, frame) => {
        if (name !== 'ana' && frame.startsWith('COMMAND:')) commands.push(frame.slice('COMMAND:'.length));
      },
    });
    roomId = `127.0.0.1:${server.port}`;
    driver = await Driver.start();
    page = await driver.session();
    await focusProgram(page);
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation && window.__velmoraAutomation.stores.preferences.getState().username !== ""'), {
      what: 'the interface with its first-run identity',
      timeout: 20_000,
    });
    ana = await TestClient.connect(server.url);
    await ana.login('ana');
    ana.userId = await page.executeScript(
      `return crypto.subtle.digest('SHA-1', new TextEncoder().encode('ana')).then((d) => [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join(''))`,
    );
    // A second room in the directory to send ana to.
    await page.executeScript(
      `const [id, port] = arguments;
       const a = window.__velmoraAutomation;
       a.stores.chatroomsStore.getState().addChatroom({ id: '127.0.0.1:40999', name: 'Sala Destino', ip: '127.0.0.1', port: 40999, topic: '', users: 0, lastUpdate: '', server: '' });
       a.joinChatroom({ id, name: 'Sala Orden', ip: '127.0.0.1', port });
       a.stores.openChatroomsStore.getState().setCurrentChatroomId(id);
       history.pushState(null, '', '/chats/chatroom');
       dispatchEvent(new PopStateEvent('popstate'));`,
      roomId,
      server.port,
    );
    await waitFor(() => programSession(), { what: 'the program logged in', timeout: 20_000 });
    me = programSession().name;
    await waitFor(() => exists(anaRow()), { what: "ana's row" });
  });

  after(async () => {
    ana?.socket.close();
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
  });

  test('a room password saved in "Opciones de la sala" logs in after every connection and is written nowhere in the profile', async () => {
    assert.equal(await exists('[data-testid="own-level"]'), false, 'no level before logging in');
    await openRoomMenu();
    await css('[data-testid="room-menu-options"]').click();
    await waitFor(() => exists('[data-testid="room-options"]'), { what: '"Opciones de la sala"' });
    await waitFor(async () => (await text('[data-testid="room-password-status"]')) === 'Sin contraseña guardada', { what: 'no password yet' });
    await css('[data-testid="room-password"]').sendKeys(PASSWORD);
    await shoot('admin-room-options');
    await css('[data-testid="room-password-save"]').click();
    await waitFor(async () => (await text('[data-testid="room-password-status"]')) === 'Guardada solo hasta que cierres el programa', {
      what: 'kept for the run (no secret service in this session)',
    });
    assert.equal(await css('[data-testid="room-password"]').getAttribute('value'), '', 'the field does not keep it');
    await css('[data-testid="room-password"]').sendKeys(Key.ESCAPE);
    await waitFor(async () => !(await exists('[data-testid="room-options"]')), { what: 'the dialog closed by Escape' });

    // The connection drops; the next one logs in with the password once it is acknowledged.
    programSession().socket.terminate();
    await waitFor(() => commands.filter((c) => c === `login ${PASSWORD}`).length === 1, { what: 'the login after the reconnect', timeout: 40_000 });
    await waitFor(async () => (await text('[data-testid="own-level"]')) === 'Administrador', { what: 'the level in the header' });
    await roomSaid('You are now logged in');
    me = programSession().name;
    programSession().socket.terminate();
    await waitFor(() => commands.filter((c) => c === `login ${PASSWORD}`).length === 2, { what: 'the login after a second reconnect', timeout: 40_000 });
    await waitFor(() => programSession()?.level === 2, { what: 'level 2 again' });
    me = programSession().name;
    await waitFor(() => exists(anaRow()), { what: "ana's row again" });
    await shoot('admin-level');

    // Give WebKit's storage and the history their time to write, then look at every file of the profile.
    await new Promise((r) => setTimeout(r, 1500));
    const needle = Buffer.from(PASSWORD, 'utf8');
    const profile = ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME'].flatMap((v) => filesUnder(driver.env[v]));
    assert.ok(profile.some((f) => f.endsWith('history.sqlite3')), `the history file is among them: ${profile.join(', ')}`);
    const holding = profile.filter((f) => {
      try {
        return readFileSync(f).includes(needle);
      } catch {
        return false;
      }
    });
    assert.deepEqual(holding, [], 'no file of the profile holds the password');
  });

  test('from the card: "Silenciar" at once, "Redirigir…" and "Kick" with a reason after their questions', async () => {
    await css(anaRow()).click();
    await waitFor(() => exists('[data-testid="user-detail"]'), { what: "ana's card" });
    await shoot('admin-card');
    await css('[data-testid="user-detail-muzzle"]').click();
    await sentCommand('muzzle ana');
    await roomSaid(`ana has been muzzled by ${me}`);
    await waitFor(async () => (await toastTexts(page)).includes('Velmora: Comando enviado'), { what: '"Comando enviado"', timeout: 15_000 });

    await css('[data-testid="user-detail-redirect"]').click();
    await waitFor(() => exists('[data-testid="redirect-room"]'), { what: 'the rooms to pick' });
    assert.equal(await text('[data-testid="redirect-room"]'), 'Sala Destino127.0.0.1:40999');
    await css('[data-testid="redirect-room"]').click();
    await waitFor(async () => (await text('[data-testid="redirect-picker"] h2')) === '¿Redirigir a ana a Sala Destino?', { what: 'the question' });
    await shoot('admin-redirect');
    assert.equal(commands.some((c) => c.startsWith('redirect')), false, 'nothing before the answer');
    await css('[data-testid="redirect-go"]').click();
    await sentCommand('redirect "ana" arlnk://CHATROOM:127.0.0.1:40999|Sala Destino');
    const redirect = await ana.waitFor((p) => p.keyword === 'REDIRECT');
    assert.deepEqual(redirect.fields, ['127.0.0.1', '40999', 'Sala Destino']);

    await css('[data-testid="user-detail-kick"]').click();
    await waitFor(() => exists('[data-testid="confirm-action"]'), { what: 'the question before the kick' });
    assert.equal(await text('[data-testid="confirm-action"] h2'), '¿Expulsar a ana de Sala Orden?');
    await css('[data-testid="confirm-reason"]').sendKeys('por flood ★');
    await shoot('admin-kick');
    await css('[data-testid="confirm-action-go"]').click();
    await sentCommand('kick "ana" por flood ★');
    await roomSaid(`ana has been kicked by ${me} [por flood ★]`);
    await ana.waitFor(() => ana.closed);
    await waitFor(async () => !(await exists(anaRow())), { what: "ana's row gone" });
  });

  test('"Baneados" shows the two bans among the room\'s other lines and "Desbanear" sends the unban', async () => {
    if (await exists('[data-testid="user-detail"]')) {
      await css('[data-testid="user-detail"]').sendKeys(Key.ESCAPE);
      await waitFor(async () => !(await exists('[data-testid="user-detail"]')), { what: 'the card closed' });
    }
    await openRoomMenu();
    await css('[data-testid="room-menu-bans"]').click();
    await sentCommand('listbans');
    await waitFor(async () => (await page.findElements(By.css('[data-testid="ban-entry"]'))).length === 2, { what: 'two entries' });
    const names = await page.executeScript(`return [...document.querySelectorAll('[data-testid="ban-entry"] span')].map((e) => e.textContent)`);
    assert.deepEqual(names, ['viejo', 'otro viejo']);
    await shoot('admin-bans');
    await css('[data-testid="ban-entry-unban"]').click();
    await sentCommand('unban viejo');
    await roomSaid(`viejo has been unbanned by ${me}`);
    await waitFor(async () => (await page.findElements(By.css('[data-testid="ban-entry"]'))).length === 1, { what: 'one entry left' });
    // The room's own text view kept the answer lines.
    assert.ok((await text('[data-testid="message-list"]')).includes('1 - otro viejo'));
  });
});
