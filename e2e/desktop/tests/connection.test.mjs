import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { Driver, waitFor } from '../lib/harness.mjs';

// A joined room whose server goes away without a close frame (the process
// ends, the network drops): the room says it lost the connection and will
// retry; it never says it could not connect, since it was connected.
describe('a room that loses its server', () => {
  let driver;
  let page;
  let server;

  before(async () => {
    server = await startRoomServer({ name: 'Sala Perdida', scripted: [{ name: 'ana' }] });
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
  });

  test('shows the lost connection and the retry, not "Unable to connect"', async () => {
    const id = `127.0.0.1:${server.port}`;
    const notices = () =>
      page.executeScript(`return (window.__velmoraAutomation.stores.publicChatStore.getState().messages[arguments[0]] || [])
        .filter((m) => m.type === 'SERVERMESSAGE').map((m) => m.text);`, id);
    await page.executeScript(
      `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: 'Sala Perdida', ip: '127.0.0.1', port: arguments[1] })`,
      id, server.port,
    );
    await waitFor(() => server.room.users.size === 2, { what: 'our login', timeout: 20_000 });
    const before = (await notices()).length;

    await server.stop();  // every client socket is dropped without a close frame
    const after = await waitFor(async () => {
      const all = (await notices()).slice(before);
      return all.some((t) => t.startsWith('Reintentando en')) ? all : null;
    }, { what: 'the retry notice', timeout: 20_000 });
    assert.ok(!after.includes('Unable to connect'), `notices after the loss: ${JSON.stringify(after)}`);
    assert.ok(after.includes('Reintentando en 10s'), JSON.stringify(after));
  });
});
