// A person on the keyboard alone, in the real window (real key presses
// through the X server): where the focus goes when the control that had it
// changes or disappears. WebKit drops the focus of a button that becomes
// disabled or leaves the page, so each of these roads once ended with the
// focus on the page and the next keys going nowhere.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { gradientPng, startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, focusProgram, screenshot, settle, waitFor } from '../lib/harness.mjs';
import { startRoomList } from '../lib/servers.mjs';

const run = promisify(execFile);

describe('keyboard only, in the real window', () => {
  let driver;
  let page;
  let server;
  let roomList;
  let id;

  /** Presses keys as the X server's keyboard does (xdotool key names). */
  const keys = async (...names) => {
    for (const name of names) await run('xdotool', ['key', '--delay', '40', name]);
  };
  const type = (text) => run('xdotool', ['type', '--delay', '40', text]);
  /** What has the focus: its test id, or its name. */
  const focused = () =>
    page.executeScript(`const a = document.activeElement;
      return a === document.body ? 'the page' : a.dataset.testid || a.getAttribute('aria-label') || a.textContent.trim();`);
  const focus = (selector) => page.executeScript('document.querySelector(arguments[0]).focus()', selector);
  const go = (route) => page.executeScript(`history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, route);
  const exists = (selector) => page.executeScript('return !!document.querySelector(arguments[0])', selector);

  before(async () => {
    server = await startRoomServer({ name: 'Sala del Teclado', version: 'II', udpPort: 0, scripted: [{ name: 'ana', echoPrivate: true }] });
    id = `127.0.0.1:${server.port}`;
    roomList = await startRoomList([{ host: '127.0.0.1', port: server.udpPort }]);
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
    await page.executeScript('window.__velmoraAutomation.setRoomListUrl(arguments[0])', roomList.url);
    await focusProgram(page);
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
    await roomList?.close();
  });

  test('"Descubrir salas via UDP" keeps the focus while the run goes on', async () => {
    await go('/chatrooms');
    await waitFor(() => exists('[data-testid="discover-button"]'), { what: 'the room browser' });
    await focus('[data-testid="discover-button"]');
    await keys('Return');
    await waitFor(() => page.executeScript(`return document.querySelector('[data-testid="discover-button"]').getAttribute('aria-busy') === 'true'`), {
      what: 'the run to start',
    });
    await waitFor(() => exists(`[data-testid="room-card"][data-room-id="${id}"]`), { what: 'the room found', timeout: 20_000 });
    assert.equal(await focused(), 'discover-button');
  });

  test('a picture opens in a viewer that takes the focus, keeps Tab and closes on Escape', async () => {
    await page.executeScript(
      `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: 'Sala del Teclado', ip: '127.0.0.1', port: arguments[1] });
       window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);`,
      id,
      server.port,
    );
    await go('/chats/chatroom');
    await waitFor(() => page.executeScript(`return (window.__velmoraAutomation.stores.usersStore.getState().users[arguments[0]] || []).length >= 2`, id), {
      what: 'our login',
      timeout: 20_000,
    });
    server.room.publicMedia(server.room.users.get('ana'), 'SCRIBBLE', [gradientPng(160, 120, 200).toString('base64')]);
    await waitFor(() => exists('[data-testid="message-list"] [data-run="image"]'), { what: 'the picture in the list' });
    await focus('[data-testid="message-list"] [data-run="image"]');
    await keys('Return');
    await waitFor(() => exists('[role="dialog"][aria-label="Imagen completa"]'), { what: 'the picture viewer' });
    assert.equal(await focused(), 'Cerrar');
    await keys('Tab', 'Tab');
    assert.equal(await page.executeScript(`return document.querySelector('[role="dialog"]').contains(document.activeElement)`), true, 'Tab stays in the viewer');
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'keyboard-picture-viewer.png'), await screenshot(page), 'base64');
    await keys('Escape');
    await waitFor(async () => !(await exists('[data-testid="viewer-overlay"]')), { what: 'the viewer to close' });
    assert.equal(await page.executeScript(`return document.activeElement.dataset.run`), 'image', 'the focus is back on the picture');
  });

  test('"Privado" on the user card: what one types next goes to the conversation; minimising it leaves the focus in the input', async () => {
    await focus(`[data-testid="user-row"][data-user-id="${await page.executeScript(
      `return window.__velmoraAutomation.stores.usersStore.getState().users[arguments[0]].find((u) => u.username === 'ana').userId`,
      id,
    )}"]`);
    await keys('Return');
    await waitFor(() => exists('[data-testid="user-detail-pm"]'), { what: 'the user card' });
    await focus('[data-testid="user-detail-pm"]');
    await keys('Return');
    await waitFor(() => exists('[data-testid="conversation-view"]'), { what: 'the conversation' });
    assert.equal(await focused(), 'message-input');
    await type('hola ana');
    await keys('Return');
    await waitFor(
      () =>
        page.executeScript(`return [...document.querySelectorAll('[data-testid="conversation-view"] [data-message-type]')].some((r) => r.textContent.includes('You said: hola ana'))`),
      { what: "ana's answer in the conversation" },
    );
    await focus('[data-testid="minimise-conversation"]');
    await keys('Return');
    await waitFor(() => exists('[data-testid="message-list"]'), { what: "the room's lines" });
    assert.equal(await focused(), 'message-input');
  });

  // Each menu as the keyboard opens it: the control that opens it, the key, the menu.
  const menus = [
    { name: 'the room menu', opener: '[data-testid="room-menu"]', key: 'Return', menu: 'room-menu-items' },
    { name: "a user row's menu", opener: () => `[data-testid="user-row"][data-user-id="${anaId}"]`, key: 'shift+F10', menu: 'user-row-menu' },
  ];
  let anaId;
  for (const { name, opener, key, menu } of menus) {
    test(`${name} from the keyboard: the first item has the focus, the arrows move it, Escape gives it back`, async () => {
      anaId ??= await page.executeScript(
        `return window.__velmoraAutomation.stores.usersStore.getState().users[arguments[0]].find((u) => u.username === 'ana').userId`,
        id,
      );
      const selector = typeof opener === 'function' ? opener() : opener;
      await waitFor(() => exists(selector), { what: `the control that opens ${name}` });
      await focus(selector);
      const openerName = await focused();
      await keys(key);
      await waitFor(() => exists(`[data-testid="${menu}"]`), { what: name });
      const first = await page.findElement(By.css(`[data-testid="${menu}"] [role^="menuitem"]`));
      await waitFor(() => page.executeScript('return document.activeElement === arguments[0]', first), { what: 'the focus on the first item' });
      await settle(page);
      await writeFile(path.join(ARTIFACTS, `keyboard-${menu}.png`), await screenshot(page), 'base64');
      await keys('Down');
      await waitFor(
        () => page.executeScript('return document.activeElement !== arguments[0] && !!document.activeElement.closest(\'[role="menu"]\')', first),
        { what: 'the focus on the next item' },
      );
      await keys('Escape');
      await waitFor(async () => !(await exists(`[data-testid="${menu}"]`)), { what: `${name} to close` });
      assert.equal(await focused(), openerName);
    });
  }
});
