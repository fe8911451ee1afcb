// Nothing a person types or a room sends blanks the window: a start after
// one that failed enters no rooms and says so, and the person can enter them
// again from the notice; the page's errors are kept in errors.log; a screen
// that fails leaves the frame and its rail working.
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, screenshot, settle, toastTexts, waitFor } from '../lib/harness.mjs';

const hooks = (page) => waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks', timeout: 20_000 });
const joinedRooms = (page) => page.executeScript('return window.__velmoraAutomation.stores.openChatroomsStore.getState().openChatrooms.map((r) => r.id)');
const loggedInNames = (server) => [...server.room.sessions].filter((s) => s.loggedIn).map((s) => s.name);

const FAILED_START = 'La última vez Velmora se cerró al empezar: no se ha vuelto a entrar en las salas';

describe('a window nothing can blank', () => {
  let driver;
  const servers = [];
  const ids = [];

  before(async () => {
    for (const name of ['Sala Uno', 'Sala Dos']) {
      const server = await startRoomServer({ name });
      servers.push(server);
      ids.push(`127.0.0.1:${server.port}`);
    }
    driver = await Driver.start();
  });

  after(async () => {
    await driver?.stop();
    await Promise.all(servers.map((s) => s.stop()));
  });

  test('a start after one that failed joins no room, says so, and enters them again when asked', async () => {
    const first = await driver.session();
    await hooks(first);
    await first.executeScript(
      `const [ids, ports] = arguments;
       ids.forEach((id, k) => window.__velmoraAutomation.joinChatroom({ id, name: k ? 'Sala Dos' : 'Sala Uno', ip: '127.0.0.1', port: ports[k] }));`,
      ids,
      servers.map((s) => s.port),
    );
    for (const server of servers) await waitFor(() => loggedInNames(server).length === 1, { what: `login to ${server.room.name}`, timeout: 20_000 });
    // A clean quit keeps the joined rooms for the next start.
    await first.quit();
    for (const server of servers) await waitFor(() => loggedInNames(server).length === 0, { what: `${server.room.name} to see us go` });
    // That start enters them again, then dies before its frame has lasted.
    const dying = await driver.session();
    await hooks(dying);
    for (const server of servers) await waitFor(() => loggedInNames(server).length === 1, { what: `${server.room.name} entered at start`, timeout: 20_000 });
    process.kill(dying.programPid, 'SIGKILL');
    await dying.quit().catch(() => {});
    for (const server of servers) await waitFor(() => loggedInNames(server).length === 0, { what: `${server.room.name} to see the program die` });

    const second = await driver.session();
    try {
      await hooks(second);
      await waitFor(async () => (await toastTexts(second)).some((t) => t.endsWith(FAILED_START)), { what: 'the notice of the failed start' });
      assert.deepEqual(await joinedRooms(second), []);
      const waiting = await second.executeScript('return window.__velmoraAutomation.startGateWaitingFor().map((h) => h.condition)');
      assert.deepEqual(waiting, ['last-start-failed']);
      // Nobody connected meanwhile.
      await new Promise((r) => setTimeout(r, 1000));
      for (const server of servers) assert.deepEqual(loggedInNames(server), []);
      await settle(second);
      await writeFile(path.join(ARTIFACTS, 'failed-start-notice.png'), await screenshot(second), 'base64');

      const button = await second.findElement(By.css('[data-testid="toast-action"]'));
      assert.equal(await button.getText(), 'Volver a entrar en las salas');
      await button.click();
      for (const server of servers) await waitFor(() => loggedInNames(server).length === 1, { what: `${server.room.name} entered again`, timeout: 20_000 });
      assert.deepEqual(await joinedRooms(second), ids);
    } finally {
      await second.quit();
    }

    // That start was good and ended cleanly: the next one enters the rooms at once.
    const third = await driver.session();
    try {
      await hooks(third);
      for (const server of servers) await waitFor(() => loggedInNames(server).length === 1, { what: `${server.room.name} at the next start`, timeout: 20_000 });
      assert.ok(!(await toastTexts(third)).some((t) => t.endsWith(FAILED_START)));
    } finally {
      await third.quit();
    }
  });

  test("the page's uncaught errors and unhandled rejections are kept in errors.log, without the person's texts", async () => {
    const page = await driver.session();
    const log = path.join(driver.env.XDG_STATE_HOME, 'com.velmora', 'errors.log');
    try {
      await hooks(page);
      await page.executeScript(`window.__velmoraAutomation.stores.preferences.setState({ username: 'el-gato' });
        setTimeout(() => { throw new TypeError('cannot draw el-gato in "una línea de la sala"'); });
        Promise.reject(new RangeError('too deep for el-gato'));`);
      const text = await waitFor(async () => {
        const t = await readFile(log, 'utf8').catch(() => '');
        return t.includes('RangeError') && t.includes('TypeError') ? t : null;
      }, { what: 'both reports in errors.log' });
      assert.match(text, /^=== \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ page\nerror: TypeError: cannot draw … in …$/m);
      assert.match(text, /^rejection: RangeError: too deep for …$/m);
      assert.doesNotMatch(text, /el-gato|una línea/);
    } finally {
      await page.quit();
    }
  });

  test('a room screen made to throw shows its notice in its place, and the rail still switches rooms', async () => {
    const page = await driver.session();
    try {
      await hooks(page);
      // The rooms of the last start come back.
      await waitFor(async () => (await joinedRooms(page)).length === 2, { what: 'the rooms joined again' });
      await page.executeScript(
        `window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);
         history.pushState(null, '', '/chats/chatroom'); dispatchEvent(new PopStateEvent('popstate'));
         window.__velmoraAutomation.failScreens(['chatroom']);`,
        ids[0],
      );
      const notice = await waitFor(async () => (await page.findElements(By.css('[data-testid="screen-failed"]')))[0], { what: 'the notice' });
      assert.match(await notice.getText(), /Algo salió mal en esta pantalla/);
      await settle(page);
      await writeFile(path.join(ARTIFACTS, 'screen-failed.png'), await screenshot(page), 'base64');
      // The rail is there and works: the other room comes on screen.
      const current = () => page.executeScript('return window.__velmoraAutomation.stores.openChatroomsStore.getState().currentChatroomId');
      const railButtons = await page.findElements(By.css('[data-testid="room-button"]'));
      assert.equal(railButtons.length, 2);
      await railButtons[1].click();
      await waitFor(async () => (await current()) === ids[1], { what: 'the rail to switch rooms' });
      // Mended, the room screen draws again when a room is chosen.
      await page.executeScript('window.__velmoraAutomation.failScreens([])');
      await (await page.findElements(By.css('[data-testid="room-button"]')))[0].click();
      await waitFor(async () => (await page.findElements(By.css('[data-testid="room-name"]'))).length === 1, { what: 'the room screen again' });
      assert.equal((await page.findElements(By.css('[data-testid="screen-failed"]'))).length, 0);
      // Both rooms stayed connected throughout.
      for (const server of servers) assert.equal(loggedInNames(server).length, 1);
    } finally {
      await page.quit();
    }
  });

  test("in a 420 px window an error notice never covers a dialog's buttons", async () => {
    const page = await driver.session();
    try {
      await hooks(page);
      await page.manage().window().setRect({ width: 420, height: 640 });
      await waitFor(async () => (await page.executeScript('return innerWidth')) === 420, { what: 'the narrow window' });
      await page.executeScript(`history.pushState(null, '', '/chatrooms'); dispatchEvent(new PopStateEvent('popstate'));
        window.__velmoraAutomation.stores.chatroomsStore.getState().toggleForm(true);
        window.__velmoraAutomation.stores.toasts.setState({ shown: [{ id: 9001, kind: 'error', title: 'Error', count: 1, duration: null,
          text: 'No se pudo conectar con la sala: el servidor no contesta y la conexión se ha cerrado antes de tiempo' }], waiting: [] });`);
      await waitFor(async () => (await page.findElements(By.css('[data-testid="manual-room-dialog"] button'))).length > 0, { what: 'the dialog' });
      await waitFor(async () => (await page.findElements(By.css('[data-testid="toast"]'))).length === 1, { what: 'the notice' });
      await settle(page);
      // The dialog may be taller than the room left above the notice: the person scrolls to its buttons.
      const overlaps = await page.executeScript(`const toast = document.querySelector('[data-testid="toast"]').getBoundingClientRect();
        const buttons = [...document.querySelectorAll('[data-testid="manual-room-dialog"] button')];
        buttons.at(-1).scrollIntoView({ block: 'nearest' });
        return buttons.map((b) => b.getBoundingClientRect())
          .filter((r) => r.width > 0 && r.left < toast.right && toast.left < r.right && r.top < toast.bottom && toast.top < r.bottom).length;`);
      await settle(page);
      await writeFile(path.join(ARTIFACTS, 'dialog-above-notice.png'), await screenshot(page), 'base64');
      assert.equal(overlaps, 0);
    } finally {
      await page.quit();
    }
  });
});
