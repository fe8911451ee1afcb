import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, screenshot, settle, waitFor } from '../lib/harness.mjs';

const FG = '\u0003';
const BOLD = '\u0006';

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

    // The room view as the web view draws it: colours, bold, emoticons and
    // links in one line of text flow (kept as an artefact to look at).
    await page.executeScript(`window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);
      history.pushState(null, '', '/chats/chatroom');
      dispatchEvent(new PopStateEvent('popstate'));`, `127.0.0.1:${server.port}`);
    server.room.publicText(server.room.users.get('ana'), `${BOLD}hola${BOLD} ${FG}04rojo ${FG}12azul :) (hug) mira https://example.com/sala y www.ejemplo.org`);
    const drawn = await waitFor(
      () =>
        page.executeScript(`const rows = [...document.querySelectorAll('[data-testid="message-list"] [data-message-type="PUBLICMESSAGE"]')];
          const row = rows.at(-1);
          return row && row.textContent.includes('rojo') ? { text: row.textContent, emoticons: row.querySelectorAll('[role="img"]').length, links: row.querySelectorAll('a').length } : null;`),
      { what: 'the formatted line drawn in the room view' },
    );
    assert.equal(drawn.text, 'ana> hola rojo azul   mira https://example.com/sala y www.ejemplo.org');
    assert.equal(drawn.emoticons, 2);
    assert.equal(drawn.links, 2);
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'room.png'), await screenshot(page), 'base64');

    await page.executeScript('window.__velmoraAutomation.leaveChatroom(arguments[0])', `127.0.0.1:${server.port}`);
    await waitFor(() => !server.room.users.has(joined.nickname), { what: 'the room to see us leave' });
  });
});
