// Daily habits in the real window: the joined rooms come back when the
// program starts again, Alt+N switches rooms, a nickname change reaches every
// joined room, the composer's spell checker underlines a misspelt word, and
// the window opens at the size it was left at.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { gradientPng, startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, screenshot, settle, waitFor } from '../lib/harness.mjs';

const hooks = (page) => waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks', timeout: 20_000 });
const rooms = (page) =>
  page.executeScript(`const s = window.__velmoraAutomation.stores.openChatroomsStore.getState();
    return { joined: s.openChatrooms.map((r) => r.id), current: s.currentChatroomId, path: location.pathname };`);
const roomName = (page) => page.executeScript('return document.querySelector(\'[data-testid="room-name"]\').textContent');
const loggedInNames = (server) => [...server.room.sessions].filter((s) => s.loggedIn).map((s) => s.name);

describe('desktop habits', () => {
  let driver;
  let first;
  const servers = [];
  const logins = [];
  const ids = [];

  before(async () => {
    for (const name of ['Sala Uno', 'Sala Dos']) {
      const server = await startRoomServer({
        name,
        // Product-aware: the composer offers pictures here.
        version: 'II',
        log: (...args) => {
          const line = args.join(' ');
          if (line.includes(' logged in ')) logins.push(line);
        },
      });
      servers.push(server);
      ids.push(`127.0.0.1:${server.port}`);
    }
    driver = await Driver.start();
  });

  after(async () => {
    await first?.quit().catch(() => {});
    await driver?.stop();
    await Promise.all(servers.map((s) => s.stop()));
  });

  test('two joined rooms come back after a restart, the same one on screen; Alt+1 and Alt+2 switch', async () => {
    first = await driver.session();
    await hooks(first);
    await first.executeScript(
      `const [ids, ports] = arguments;
       ids.forEach((id, k) => window.__velmoraAutomation.joinChatroom({ id, name: k ? 'Sala Dos' : 'Sala Uno', ip: '127.0.0.1', port: ports[k] }));
       window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(ids[0]);
       history.pushState(null, '', '/chats/chatroom');
       dispatchEvent(new PopStateEvent('popstate'));`,
      ids,
      servers.map((s) => s.port),
    );
    for (const server of servers) await waitFor(() => loggedInNames(server).length === 1, { what: `login to ${server.room.name}`, timeout: 20_000 });
    // Switched just before the window closes: the last write must not be lost.
    await first.executeScript(`window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0])`, ids[1]);
    await first.quit();
    first = null;

    const second = await driver.session();
    try {
      await hooks(second);
      const back = await waitFor(async () => {
        const r = await rooms(second);
        return r.joined.length === 2 ? r : null;
      }, { what: 'the rooms joined again' });
      assert.deepEqual(back, { joined: ids, current: ids[1], path: '/chats/chatroom' });
      await waitFor(async () => (await second.findElements(By.css('[data-testid="room-name"]'))).length === 1, { what: 'the room view' });
      assert.equal(await roomName(second), 'Sala Dos');
      // Both rooms are really connected again (each server saw a second login).
      for (const server of servers) await waitFor(() => logins.filter((l) => l.includes(server.room.name)).length === 2, { what: `the second login to ${server.room.name}` });

      const input = await second.findElement(By.css('[data-testid="message-input"]'));
      await input.sendKeys(Key.chord(Key.ALT, '1'));
      await waitFor(async () => (await rooms(second)).current === ids[0], { what: 'Alt+1 to show the first room' });
      assert.equal(await roomName(second), 'Sala Uno');
      await second.findElement(By.css('[data-testid="message-input"]')).sendKeys(Key.chord(Key.ALT, '2'));
      await waitFor(async () => (await rooms(second)).current === ids[1], { what: 'Alt+2 to show the second room' });
      assert.equal(await roomName(second), 'Sala Dos');
      // The key did not type a character.
      assert.equal(await second.findElement(By.css('[data-testid="message-input"]')).getAttribute('value'), '');
    } finally {
      await second.quit();
    }
  });

  // Nicknames people choose, with the signs a pattern built from them would trip on.
  const NICKNAMES = ['Ñandú_Nuevo', 'el-gato', 'ana.maría', '[DJ]Lobo', 'niño_88', 'café (bar)', '★Estrella★', 'C++', 'x^2+y'];

  test('each new nickname makes each joined room see one new LOGIN with it; the rooms go on and a line naming it is highlighted', async () => {
    const page = await driver.session();
    const go = (to) => page.executeScript(`history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, to);
    try {
      await hooks(page);
      // The rooms of the last test are joined again at start.
      for (const server of servers) await waitFor(() => loggedInNames(server).length === 1, { what: `the login to ${server.room.name}`, timeout: 20_000 });
      for (const nickname of NICKNAMES) {
        const before = logins.length;
        await go('/settings');
        const field = await waitFor(async () => (await page.findElements(By.css('[data-testid="nickname-input"]')))[0], { what: 'the nickname field' });
        await field.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
        await field.sendKeys(nickname);
        // Leaving the field applies it.
        await page.findElement(By.css('[data-testid="personal-message-input"]')).click();
        for (const server of servers) {
          await waitFor(() => loggedInNames(server).join() === nickname, { what: `${server.room.name} to know ${nickname}`, timeout: 20_000 });
        }
        // Give a second LOGIN time to show up if there were one.
        await new Promise((r) => setTimeout(r, 1000));
        const added = logins.slice(before);
        for (const server of servers) {
          assert.equal(added.filter((l) => l.includes(server.room.name) && l.includes(`${nickname} logged in`)).length, 1, added.join('\n'));
          assert.equal(added.filter((l) => l.includes(server.room.name)).length, 1, added.join('\n'));
        }
        const notices = await page.executeScript(
          `const m = window.__velmoraAutomation.stores.publicChatStore.getState().messages;
           return arguments[0].map((id) => (m[id] || []).filter((x) => x.text === 'Logging in again as ' + arguments[1]).length);`,
          ids,
          nickname,
        );
        assert.deepEqual(notices, [1, 1], nickname);

        // The rooms go on: a line naming the new nickname reaches both, and the one on screen highlights it.
        const line = `hola ${nickname}, ¿qué tal?`;
        for (const server of servers) server.room.publicText({ name: 'zoe' }, line);
        await go('/chats/chatroom');
        const highlighted = await waitFor(async () => {
          const rows = await page.findElements(By.css('[data-testid="message-list"] [data-mention]'));
          for (const row of rows) if ((await row.getText()).includes(line)) return row;
          return null;
        }, { what: `the line naming ${nickname} highlighted` });
        assert.ok(highlighted);
        const received = await page.executeScript(
          `const m = window.__velmoraAutomation.stores.publicChatStore.getState().messages;
           return arguments[0].map((id) => (m[id] || []).some((x) => x.text === arguments[1]));`,
          ids,
          line,
        );
        assert.deepEqual(received, [true, true], nickname);
        assert.equal((await page.findElements(By.css('[data-testid="screen-failed"]'))).length, 0);
      }
      await settle(page);
      await writeFile(path.join(ARTIFACTS, 'nickname-highlighted.png'), await screenshot(page), 'base64');
    } finally {
      await page.quit();
    }
  });

  test('a picture put on the clipboard and pasted into the composer opens "Enviar Imagen"', async () => {
    const picture = path.join(ARTIFACTS, 'clipboard-picture.png');
    await writeFile(picture, gradientPng(320, 240));
    // xclip owns the clipboard until it is stopped (-quiet: in the foreground, so it is ours to stop).
    const owner = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-t', 'image/png', '-i', picture], { stdio: 'ignore' });
    const page = await driver.session();
    try {
      await hooks(page);
      const input = await waitFor(async () => (await page.findElements(By.css('[data-testid="message-input"]')))[0], { what: 'the composer' });
      await waitFor(async () => page.executeScript(`return window.__velmoraAutomation.stores.openChatroomsStore.getState().openChatrooms.every((r) => r.supportsvelmora)`), {
        what: 'the rooms to announce their media',
      });
      await input.sendKeys(Key.chord(Key.CONTROL, 'v'));
      const dialog = await waitFor(async () => (await page.findElements(By.css('[data-testid="picture-dialog"]')))[0], { what: 'the "Enviar Imagen" dialog' });
      assert.match(await page.executeScript('return arguments[0].textContent', dialog), /Enviar Imagen/);
      // The preview is the pasted picture, prepared like a chosen one (it already fits 800 × 800).
      const size = await waitFor(() =>
        page.executeScript(`const img = document.querySelector('[data-testid="picture-dialog"] img');
          return img && img.complete && img.naturalWidth ? [img.naturalWidth, img.naturalHeight] : null;`),
      );
      assert.deepEqual(size, [320, 240]);
      assert.equal(await input.getAttribute('value'), '');
      await settle(page);
      await writeFile(path.join(ARTIFACTS, 'pasted-picture.png'), await screenshot(page), 'base64');
    } finally {
      await page.quit();
      owner.kill('SIGTERM');
      await Promise.race([once(owner, 'exit'), new Promise((r) => setTimeout(r, 2000))]);
    }
  });

  test('a misspelt word in the composer is underlined by the spell checker', async () => {
    const page = await driver.session();
    try {
      await hooks(page);
      await waitFor(async () => (await page.findElements(By.css('[data-testid="message-input"]'))).length === 1, { what: 'the room view' });
      const input = await page.findElement(By.css('[data-testid="message-input"]'));
      assert.equal(await input.getAttribute('spellcheck'), 'true');
      await input.sendKeys('Hola amgio, ¿qué tal la smana? ');
      // The checker marks words once typing moves past them.
      await new Promise((r) => setTimeout(r, 1500));
      await settle(page);
      await writeFile(path.join(ARTIFACTS, 'spell-checking.png'), await screenshot(page), 'base64');
    } finally {
      await page.quit();
    }
  });

  test('the window opens again at the size it was left at', async () => {
    const inner = (page) => page.executeScript('return [innerWidth, innerHeight]');
    const kept = path.join(driver.env.XDG_CONFIG_HOME ?? '', 'com.velmora', 'window.ini');
    const page = await driver.session();
    let left;
    try {
      await hooks(page);
      await page.manage().window().setRect({ width: 1030, height: 690 });
      left = await waitFor(async () => {
        const size = await inner(page);
        return size[0] === 1030 ? size : null;
      }, { what: 'the resized window' });
      // Written shortly after the last change, not only when the window closes.
      await waitFor(async () => (await readFile(kept, 'utf8').catch(() => '')).includes('width=1030'), { what: 'the kept size' });
    } finally {
      await page.quit();
    }
    const again = await driver.session();
    try {
      await hooks(again);
      assert.deepEqual(await inner(again), left);
    } finally {
      await again.quit();
    }
  });
});
