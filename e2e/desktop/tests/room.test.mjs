import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { Driver, waitFor } from '../lib/harness.mjs';

// The interface's room session through the real host: a joined room connects
// with ws_connect, logs in over the host's socket and fills the stores from
// the host's "ws-message" events.
describe('a joined room through the host', () => {
  let driver;
  let page;
  let server;

  before(async () => {
    server = await startRoomServer({ name: 'Sala de Prueba', topic: 'Bienvenidos', version: 'II', scripted: [{ name: 'ana' }] });
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
  });

  const state = () =>
    page.executeScript(`const { stores } = window.__velmoraAutomation;
      const id = arguments[0];
      return {
        nickname: stores.preferences.getState().username,
        users: (stores.usersStore.getState().users[id] || []).map((u) => u.username),
        texts: (stores.publicChatStore.getState().messages[id] || []).map((m) => m.type + '|' + m.user + '|' + m.text),
      };`, `127.0.0.1:${server.port}`);

  test('joins, logs in, lists the users and shows what others say', async () => {
    await page.executeScript(
      `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: 'Sala de Prueba', ip: '127.0.0.1', port: arguments[1] })`,
      `127.0.0.1:${server.port}`, server.port,
    );
    const joined = await waitFor(async () => {
      const s = await state();
      return s.users.includes('ana') && s.users.includes(s.nickname) ? s : null;
    }, { what: 'the user list with us and ana', timeout: 20_000 });
    assert.ok(joined.nickname.length > 0);
    assert.ok(server.room.users.has(joined.nickname), 'the room saw our login');

    server.room.publicText(server.room.users.get('ana'), 'hola desde la sala ñ ✓');
    await waitFor(async () => (await state()).texts.some((t) => t.includes('hola desde la sala ñ ✓') && t.includes('ana')), {
      what: "ana's line in the room's messages",
    });

    await page.executeScript('window.__velmoraAutomation.leaveChatroom(arguments[0])', `127.0.0.1:${server.port}`);
    await waitFor(() => !server.room.users.has(joined.nickname), { what: 'the room to see us leave' });
  });
});
