// Buzzes and private messages from another user of a real room server reach
// the desktop's notification service through the host, once per 30 s, while
// the window does not have the focus.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { packet, startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { ARTIFACTS, Driver, focusElsewhere, settle, waitFor } from '../lib/harness.mjs';
import { startNotificationRecorder } from '../lib/servers.mjs';

const LOG = path.join(ARTIFACTS, 'alerts-notifications.log');
const notifyLines = () => (existsSync(LOG) ? readFileSync(LOG, 'utf8').split('\n').filter((l) => /\bNotify\b/.test(l)) : []);
const count = (re) => notifyLines().filter((l) => re.test(l)).length;

describe('alerts in the desktop program', () => {
  let driver;
  let page;
  let daemon;
  let server;
  let ana;
  let me;
  let closeOther;

  before(async () => {
    daemon = await startNotificationRecorder(LOG);
    server = await startRoomServer({ name: 'Sala Escritorio' });
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation && window.__velmoraAutomation.stores.preferences.getState().username !== ""'), {
      what: 'the interface with its first-run identity',
      timeout: 20_000,
    });
    me = await page.executeScript('return window.__velmoraAutomation.stores.preferences.getState().username');
    closeOther = await focusElsewhere(page);
    await page.executeScript(
      `const [port, name] = arguments;
       window.__velmoraAutomation.joinChatroom({ id: '127.0.0.1:' + port, name, ip: '127.0.0.1', port });`,
      server.port,
      server.name,
    );
    await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn), { what: 'the program logged into the room', timeout: 20_000 });
    me = [...server.room.sessions].find((s) => s.loggedIn).name;
    ana = await TestClient.connect(server.url);
    await ana.login('ana');
  });

  after(async () => {
    closeOther?.();
    ana?.socket.close();
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
    daemon?.stop();
  });

  test('five buzzes from one user raise one "Buzz" notification', async () => {
    for (let i = 0; i < 5; i++) ana.send(`BUZZ:${me.length}:${me}`);
    await waitFor(() => count(/"Buzz" "Zumbido de ana"/) >= 1, { what: 'the buzz notification', timeout: 15_000 });
    // Let every buzz arrive and be handled before counting.
    await waitFor(() => page.executeScript('return window.__velmoraAutomation.stores.modalStore.getState().buzzes.counter === 5'), {
      what: 'five buzzes in the page',
    });
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(count(/"Buzz"/), 1, notifyLines().join('\n'));
  });

  test('a private message raises "Mensaje privado" once while unread', async () => {
    const pm = (text) => `PM:${me.length},${text.length}:${me}${text}`;
    ana.send(pm('hola'));
    await waitFor(() => count(/"Mensaje privado" "Nuevo mensaje privado de ana en Sala Escritorio"/) >= 1, {
      what: 'the private-message notification',
      timeout: 15_000,
    });
    ana.send(pm('¿sigues ahí?'));
    await waitFor(
      () => page.executeScript(
        `const s = window.__velmoraAutomation.stores.privateChatStore.getState();
         return Object.values(s.messages).some((room) => Object.values(room).some((list) => list.length === 2));`,
      ),
      { what: 'the second private message in the page' },
    );
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(count(/"Mensaje privado"/), 1, notifyLines().join('\n'));
    await settle(page);
  });

  test('buzzes from 5,000 names give a handful of notifications, not 5,000', async () => {
    const before = count(/"Buzz"/);
    const start = Date.now();
    const counter = () => page.executeScript('return window.__velmoraAutomation.stores.modalStore.getState().buzzes.counter');
    const first = await counter();
    for (let i = 0; i < 5000; i++) server.room.sendRaw(me, packet('BUZZ', `zumbador${i}`));
    await waitFor(async () => (await counter()) === first + 5000, { what: 'the 5,000 buzzes in the page', timeout: 60_000 });
    // Everything the page asked for has reached the host; give the queue time to drain.
    await new Promise((r) => setTimeout(r, 4000));
    const shown = count(/"Buzz"/) - before;
    const seconds = (Date.now() - start) / 1000;
    // The host shows 4 at once, then one every 3 s, and keeps at most 4 waiting.
    const limit = 4 + 4 + Math.ceil(seconds / 3);
    assert.ok(shown >= 1 && shown <= limit, `${shown} notifications in ${seconds} s (limit ${limit})`);
  });
});
