// Connections through a proxy in the real program: "Proxy SOCKS5" chosen in
// the settings carries a loopback room through the distribution's
// microsocks; once the proxy stops, the room shows the proxy's error and the
// room server never sees a connection of its own from us. With a proxy set,
// discovery asks before it sends anything.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, freePort, record, recorded, screenshot, waitFor } from '../lib/harness.mjs';
import { startAnnouncers } from '../lib/servers.mjs';

async function startMicrosocks() {
  const port = await freePort();
  const child = spawn('microsocks', ['-i', '127.0.0.1', '-p', String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  await waitFor(async () => {
    const { connect } = await import('node:net');
    return new Promise((resolve) => {
      const socket = connect(port, '127.0.0.1', () => (socket.destroy(), resolve(true)));
      socket.once('error', () => resolve(false));
    });
  }, { what: 'microsocks listening' });
  return { port, log: () => log, stop: async () => (child.kill('SIGTERM'), exited) };
}

async function shot(driver, name) {
  await mkdir(ARTIFACTS, { recursive: true });
  await writeFile(path.join(ARTIFACTS, `${name}.png`), Buffer.from(await screenshot(driver), 'base64'));
}

const click = async (page, testId) => (await page.findElement(By.css(`[data-testid="${testId}"]`))).click();
const go = (page, path) => page.executeScript(`history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, path);
const notices = (page, id) =>
  page.executeScript(`return (window.__velmoraAutomation.stores.publicChatStore.getState().messages[arguments[0]] || [])
    .filter((m) => m.type === 'SERVERMESSAGE').map((m) => m.text);`, id);

describe('a room through a SOCKS5 proxy', () => {
  let driver;
  let page;
  let proxy;
  let server;
  let announcers;
  let roomConnections = 0;

  before(async () => {
    proxy = await startMicrosocks();
    server = await startRoomServer({ name: 'Sala Proxy', scripted: [{ name: 'ana' }] });
    server.room.wss.on('connection', () => roomConnections++);
    announcers = await startAnnouncers([{ name: 'Sala UDP', topic: '', users: 1, lang: 0, version: '', port: 5011, names: [] }]);
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
  });

  after(async () => {
    // Later test files share the profile: leave it "Directa".
    await page?.executeScript(`window.__velmoraAutomation.stores.preferences.getState().setPreference({ key: 'proxy', value: { mode: 'direct', host: '', port: 0, username: '' } });`).catch(() => {});
    await page?.quit().catch(() => {});
    await driver?.stop();
    await proxy?.stop();
    await server?.stop();
    await announcers?.close();
  });

  test('"Proxy SOCKS5" chosen in the settings carries the room joined afterwards', async () => {
    await go(page, '/settings');
    await click(page, 'proxy-mode-socks5');
    await (await page.findElement(By.css('[data-testid="proxy-host"]'))).sendKeys('127.0.0.1');
    await (await page.findElement(By.css('[data-testid="proxy-port"]'))).sendKeys(String(proxy.port));
    // Not saved yet: the lit way is still the one in force, and the card says so.
    const byId = (testId) => page.findElement(By.css(`[data-testid="${testId}"]`));
    assert.equal(await (await byId('proxy-unsaved')).getText().then((t) => t.includes('Cambios sin guardar')), true);
    assert.equal(await (await byId('proxy-mode-direct')).getAttribute('aria-pressed'), 'true');
    assert.equal(await (await byId('proxy-mode-socks5')).getAttribute('aria-pressed'), 'false');
    await shot(driver, 'proxy-unsaved');
    // Another page keeps the draft, and the rail says the settings wait.
    await go(page, '/chatrooms');
    await waitFor(async () => (await page.findElements(By.css('[data-testid="settings-unsaved-mark"]'))).length === 1, { what: 'the mark on "Ajustes"' });
    await go(page, '/settings');
    assert.equal(await (await byId('proxy-host')).getAttribute('value'), '127.0.0.1');
    await click(page, 'proxy-save');
    const message = await waitFor(async () => {
      const found = await page.findElements(By.css('[data-testid="proxy-message"]'));
      return found.length ? found[0].getText() : null;
    }, { what: 'the saved message' });
    assert.equal(message, 'Conexión guardada: se usará en las salas que abras a partir de ahora');
    await shot(driver, 'proxy-settings');

    const id = `127.0.0.1:${server.port}`;
    await page.executeScript(
      `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: 'Sala Proxy', ip: '127.0.0.1', port: arguments[1] })`,
      id, server.port,
    );
    await waitFor(() => server.room.users.size === 2, { what: 'our login through the proxy', timeout: 20_000 });
    assert.match(proxy.log(), new RegExp(`connected to 127\\.0\\.0\\.1:${server.port}`));
    assert.equal(roomConnections, 1);
  });

  test('a stopped proxy gives the room the proxy error and no direct connection', async () => {
    const id = `127.0.0.1:${server.port}`;
    const before = (await notices(page, id)).length;
    await proxy.stop();
    // The tunnel ends with the proxy; the next attempt (after the 10 s pause) meets a closed port.
    const after = await waitFor(async () => {
      const all = (await notices(page, id)).slice(before);
      return all.includes('Proxy: conexión rechazada') ? all : null;
    }, { what: 'the proxy error notice', timeout: 40_000, interval: 250 });
    assert.ok(!after.includes('Unable to connect'), JSON.stringify(after));
    const status = await page.executeScript(`return window.__velmoraAutomation.stores.roomStatusStore.getState().status[arguments[0]];`, id);
    assert.ok(status === 2 || status === 4 || status === -1, `room status ${status}`);
    assert.equal(roomConnections, 1, 'the room server saw a connection that did not come through the proxy');
  });

  test('with a proxy set, discovery asks first and sends nothing unless the person agrees', async () => {
    await record(page, 'discovery-status');
    const udpPort = announcers.probes.keys().next().value;
    await page.executeScript(
      `window.__velmoraAutomation.stores.chatroomsStore.getState().addChatroom({ id: arguments[0], name: 'Sala UDP', ip: '127.0.0.1', port: arguments[1], users: 0, lastUpdate: new Date().toISOString(), server: '', manual: true })`,
      `127.0.0.1:${udpPort}`, udpPort,
    );
    await go(page, '/chatrooms');
    await waitFor(async () => (await page.findElements(By.css('[data-testid="discover-button"]'))).length === 1, { what: 'the room browser' });

    await click(page, 'discover-button');
    const dialog = await waitFor(async () => (await page.findElements(By.css('[data-testid="udp-consent-dialog"]')))[0], { what: 'the question' });
    assert.equal(
      await (await dialog.findElement(By.css('p'))).getText(),
      'La búsqueda por UDP no pasa por el proxy y mostrará tu dirección a los servidores de salas. ¿Continuar?',
    );
    await shot(driver, 'proxy-udp-question');
    await click(page, 'udp-consent-cancel');
    await new Promise((r) => setTimeout(r, 1500));
    assert.deepEqual(await recorded(page, 'discovery-status'), []);
    assert.equal(announcers.probes.get(udpPort), 0);

    await click(page, 'discover-button');
    await waitFor(async () => (await page.findElements(By.css('[data-testid="udp-consent-continue"]'))).length === 1, { what: 'the question again' });
    await click(page, 'udp-consent-continue');
    await waitFor(() => announcers.probes.get(udpPort) > 0, { what: 'the probe after consent', timeout: 10_000 });
  });
});
