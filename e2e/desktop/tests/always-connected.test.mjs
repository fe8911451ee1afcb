import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { Driver, waitFor } from '../lib/harness.mjs';
import { startLinkRelay, startSystemBus } from '../lib/links.mjs';

// A joined room behind a relay whose links die without a word (as after a
// sleep or a change of network), with logind on a system bus of our own: on
// waking the room logs in again at once and says why; a link that dies with
// nobody saying so is found by its silence and said lost.
describe('a room that outlives sleep and dead links', () => {
  let bus;
  let server;
  let relay;
  let driver;
  let page;
  const logins = [];
  let id;

  const notices = () =>
    page.executeScript(
      `return (window.__velmoraAutomation.stores.publicChatStore.getState().messages[arguments[0]] || [])
        .filter((m) => m.type === 'SERVERMESSAGE').map((m) => m.text);`,
      id,
    );
  // The notices since `count`, up to the next "Logging in" (null before it).
  const untilLogin = async (count) => {
    const all = (await notices()).slice(count);
    const at = all.indexOf('Logging in');
    return at < 0 ? null : all.slice(0, at + 1);
  };

  before(async () => {
    bus = await startSystemBus();
    server = await startRoomServer({
      name: 'Sala Despierta',
      scripted: [{ name: 'ana' }],
      log: (...parts) => {
        if (parts.join(' ').includes('logged in')) logins.push(Date.now());
      },
    });
    relay = await startLinkRelay(server.port);
    id = `127.0.0.1:${relay.port}`;
    driver = await Driver.start({ env: { DBUS_SYSTEM_BUS_ADDRESS: bus.address } });
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
    await page.executeScript(
      `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: 'Sala Despierta', ip: '127.0.0.1', port: arguments[1] })`,
      id,
      relay.port,
    );
    await waitFor(() => logins.length === 1, { what: 'the first login', timeout: 20_000 });
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await relay?.close();
    await server?.stop();
    await bus?.stop();
  });

  test('after waking from sleep the room logs in again at once and its notice says why', async () => {
    const before = (await notices()).length;
    relay.cut();
    await bus.prepareForSleep(true);
    await bus.prepareForSleep(false);
    await waitFor(() => logins.length === 2, { what: 'the login after waking', timeout: 20_000 });
    const said = await waitFor(() => untilLogin(before), { what: 'the notices after waking' });
    assert.deepEqual(said, ['Back from sleep: reconnecting', 'Logging in']);
    assert.equal(relay.opened, 2);
  });

  test('a link that dies without a word is found by its silence and said lost, then opened again', async () => {
    const before = (await notices()).length;
    const loginsBefore = logins.length;
    relay.cut();
    const said = await waitFor(() => untilLogin(before), {
      what: 'the loss found and the room back',
      timeout: 90_000,
      interval: 250,
    });
    assert.deepEqual(said, ['Connection lost', 'Reintentando en 10s', 'Logging in']);
    assert.equal(logins.length, loginsBefore + 1);
  });
});
