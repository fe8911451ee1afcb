// Attention in the real program, with two real rooms and the desktop's
// notification service recording: a room at "Solo menciones" floods in
// silence and rings once on a mention, a friend joining the second room gives
// one notice, "No molestar" keeps a private message inside the window, and
// "Sin avisos" and "Ignorar siempre" hold after a restart. The desktop's own
// do-not-disturb (GNOME's show-banners, from the profile's key file) reaches
// the page.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { ARTIFACTS, Driver, focusElsewhere, focusProgram, screenshot, settle, toastTexts, waitFor } from '../lib/harness.mjs';
import { startNotificationRecorder } from '../lib/servers.mjs';

const LOG = path.join(ARTIFACTS, 'attention-notifications.log');
const notifyLines = () => (existsSync(LOG) ? readFileSync(LOG, 'utf8').split('\n').filter((l) => /\bNotify\b/.test(l)) : []);
const count = (re) => notifyLines().filter((l) => re.test(l)).length;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

const store = (page, name, expression) =>
  page.executeScript(`const s = window.__velmoraAutomation.stores.${name}.getState(); return ${expression};`);

/** Counts the alert sounds the page starts (not the muted start that unlocks them). */
const SPY_ON_SOUNDS = `
  if (!window.__plays) {
    window.__plays = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function (...args) {
      if (!this.muted) window.__plays.push(this.src.slice(this.src.lastIndexOf('/') + 1));
      return play.apply(this, args);
    };
  }
  return true;`;
const plays = (page) => page.executeScript('return window.__plays.slice()');

async function go(page, route) {
  await page.executeScript(`history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, route);
}

/** Puts a joined room on screen. */
async function showRoom(page, id) {
  await page.executeScript('window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]); return true;', id);
  await go(page, '/chats/chatroom');
}

async function saveShot(page, name) {
  await settle(page);
  await writeFile(path.join(ARTIFACTS, name), Buffer.from(await screenshot(page), 'base64'));
}

describe('attention in the desktop program', () => {
  let daemon;
  let lobby;
  let music;
  let driver;
  let page;
  let me;
  let ana;
  let closeOther;
  const clients = [];
  const lobbyId = () => `127.0.0.1:${lobby.port}`;
  const musicId = () => `127.0.0.1:${music.port}`;

  async function connect(server, name) {
    const client = await TestClient.connect(server.url);
    await client.login(name);
    clients.push(client);
    return client;
  }

  async function start() {
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation && window.__velmoraAutomation.stores.preferences.getState().username !== ""'), {
      what: 'the interface with its identity',
      timeout: 20_000,
    });
  }

  const loggedIn = (server) => waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && s.name === me), { what: `the program in ${server.name}`, timeout: 20_000 });

  before(async () => {
    mkdirSync(ARTIFACTS, { recursive: true });
    daemon = await startNotificationRecorder(LOG);
    lobby = await startRoomServer({ name: 'Vestíbulo' });
    music = await startRoomServer({ name: 'Música' });
    driver = await Driver.start();
    await start();
    me = await store(page, 'preferences', 's.username');
    ana = await connect(lobby, 'ana');
    // A friend already in the first room when the program arrives: the user list names her, no notice.
    await connect(lobby, 'eva');
    await page.executeScript("window.__velmoraAutomation.stores.attentionStore.getState().addFriend('eva'); return true;");
    for (const server of [lobby, music]) {
      await page.executeScript(
        `const [port, name] = arguments;
         window.__velmoraAutomation.joinChatroom({ id: '127.0.0.1:' + port, name, ip: '127.0.0.1', port });`,
        server.port,
        server.name,
      );
      await loggedIn(server);
    }
    await waitFor(() => store(page, 'usersStore', `(s.users[${JSON.stringify(lobbyId())}] || []).some((u) => u.username === 'eva')`), {
      what: 'eva in the first room\'s list',
    });
  });

  after(async () => {
    closeOther?.();
    for (const client of clients) client.socket.close();
    await page?.quit().catch(() => {});
    await driver?.stop();
    await lobby?.stop();
    await music?.stop();
    daemon?.stop();
  });

  test('a room at "Solo menciones" floods without a sound or a notification, and rings once on a mention', async () => {
    await showRoom(page, lobbyId());
    await focusProgram(page);
    const menu = await waitFor(async () => (await page.findElements(By.css('[data-testid="room-menu"]')))[0], { what: 'the room menu button' });
    await menu.click();
    await (await page.findElement(By.css('[data-testid="room-menu-level-mentions"]'))).click();
    assert.equal(await store(page, 'attentionStore', `s.roomLevels[${JSON.stringify(lobbyId())}]`), 'mentions');
    await pause(500); // the muted start that unlocks the sounds, after the first press
    await page.executeScript(SPY_ON_SOUNDS);
    // Desktop notifications only appear while the window lacks the focus.
    closeOther = await focusElsewhere(page);

    const before = notifyLines().length;
    for (let i = 0; i < 200; i++) ana.send(`PUBLIC:línea ${i} sin nada para ti`);
    ana.send('BUZZ:' + me.length + ':' + me);
    await waitFor(() => store(page, 'publicChatStore', `(s.messages[${JSON.stringify(lobbyId())}] || []).some((m) => m.text === 'línea 199 sin nada para ti')`), {
      what: 'the flood in the page',
      timeout: 20_000,
    });
    await pause(1500);
    assert.deepEqual(await plays(page), []);
    assert.equal(notifyLines().length, before, notifyLines().slice(before).join('\n'));

    ana.send(`PUBLIC:oye ${me}, mira esto`);
    await waitFor(() => count(/"Mención"/) >= 1, { what: 'the mention notification', timeout: 15_000 });
    await pause(1000);
    assert.equal(count(/"Mención"/), 1, notifyLines().join('\n'));
    assert.deepEqual(await plays(page), ['pvalert.mp3']);
    await saveShot(page, 'attention-mentions-only.png');
  });

  test('a friend joining the second room gives one notice, and her list entry a star', async () => {
    const joined = `eva ha entrado en ${music.name}`;
    assert.equal((await toastTexts(page)).filter((t) => t.includes('ha entrado en')).length, 0, 'no notice for the user list itself');
    await connect(music, 'eva');
    await waitFor(async () => (await toastTexts(page)).some((t) => t.endsWith(joined)), { what: 'the friend-joined notice', timeout: 15_000 });
    await pause(1000);
    assert.deepEqual(
      (await toastTexts(page)).filter((t) => t.includes('ha entrado en')),
      [`Amigos: ${joined}`],
    );
    const stars = await page.findElements(By.css('[data-testid="friend-star"]'));
    assert.equal(stars.length, 1);
    const first = await page.findElement(By.css('[data-testid="user-row"] [data-testid="user-name"]'));
    assert.match(await first.getText(), /eva$/);
  });

  test('with "No molestar" on, a private message gives a notice in the window and no desktop notification', async () => {
    await go(page, '/chats');
    const toggle = await waitFor(async () => (await page.findElements(By.css('[data-testid="rail-do-not-disturb"]')))[0], { what: 'the rail\'s "No molestar"' });
    assert.equal(await toggle.getAttribute('aria-label'), 'No molestar');
    await toggle.click();
    await waitFor(async () => (await toggle.getAttribute('aria-checked')) === 'true', { what: '"No molestar" on' });
    closeOther?.();
    closeOther = await focusElsewhere(page);
    const soundsBefore = (await plays(page)).length;

    const text = 'hola en privado';
    ana.send(`PM:${me.length},${text.length}:${me}${text}`);
    const notice = `Mensaje privado: Nuevo mensaje privado de ana en ${lobby.name}`;
    await waitFor(async () => (await toastTexts(page)).includes(notice), { what: 'the private-message notice', timeout: 15_000 });
    await pause(1500);
    assert.equal(count(/"Mensaje privado"/), 0, notifyLines().join('\n'));
    assert.equal((await plays(page)).length, soundsBefore);
    await saveShot(page, 'attention-do-not-disturb.png');
    await toggle.click();
    await waitFor(async () => (await toggle.getAttribute('aria-checked')) === 'false', { what: '"No molestar" off' });
  });

  test('"Sin avisos" and "Ignorar siempre" hold after a restart', async () => {
    await go(page, '/chats');
    const select = await waitFor(
      async () => (await page.findElements(By.css(`[data-testid="room-card"][data-room-id="${musicId()}"] [data-testid="room-card-level"]`)))[0],
      { what: 'the second room\'s level on its card' },
    );
    await select.sendKeys('Sin avisos');
    await waitFor(() => store(page, 'attentionStore', `s.roomLevels[${JSON.stringify(musicId())}] === 'none'`), { what: 'the level chosen on the card' });

    // "Ignorar siempre" from ana's card in the first room, once the notices are closed.
    await focusProgram(page);
    await waitFor(async () => {
      const close = await page.findElements(By.css('[data-testid="toast"] button[aria-label="Cerrar aviso"]'));
      if (close.length > 0) await close[0].click();
      return close.length === 0;
    }, { what: 'every notice closed' });
    await showRoom(page, lobbyId());
    const anaRow = await waitFor(
      async () => (await page.findElements(By.xpath("//*[@data-testid='user-row'][.//*[@data-testid='user-name' and text()='ana']]")))[0],
      { what: "ana's row" },
    );
    await anaRow.click();
    await (await page.findElement(By.css('[data-testid="user-detail-ignore-always"]'))).click();
    await waitFor(() => store(page, 'attentionStore', "s.ignored.includes('ana')"), { what: 'ana ignored always' });
    await (await page.findElement(By.css('[data-testid="user-detail-close"]'))).click();
    await pause(1000); // local storage commits about half a second after a write

    await page.quit();
    page = null;
    await start();
    for (const server of [lobby, music]) await loggedIn(server);
    assert.equal(await store(page, 'attentionStore', `s.roomLevels[${JSON.stringify(musicId())}]`), 'none');
    assert.deepEqual(await store(page, 'attentionStore', 's.ignored'), ['ana']);

    // What ana writes never shows; others' lines do.
    const luis = await connect(lobby, 'luis');
    ana.send('PUBLIC:¿me ves todavía?');
    luis.send('PUBLIC:yo sí se me ve');
    await waitFor(() => store(page, 'publicChatStore', `(s.messages[${JSON.stringify(lobbyId())}] || []).some((m) => m.text === 'yo sí se me ve')`), {
      what: "luis's line",
      timeout: 15_000,
    });
    await pause(500);
    assert.equal(await store(page, 'publicChatStore', `(s.messages[${JSON.stringify(lobbyId())}] || []).some((m) => m.user === 'ana' && m.type === 'PUBLICMESSAGE')`), false);

    // The second room's rail entry carries the crossed-out bell, named for screen readers.
    await showRoom(page, musicId());
    const entry = await waitFor(async () => (await page.findElements(By.css(`[data-testid="room-button"][data-room-id="${musicId()}"]`)))[0], { what: 'the rail entry' });
    const mark = await entry.findElement(By.css('[data-testid="room-level-mark"]'));
    assert.equal(await mark.getAttribute('data-level'), 'none');
    assert.match(await entry.getAttribute('textContent'), /Sin avisos/);
    await saveShot(page, 'attention-after-restart.png');
  });
});

describe("the desktop's own do-not-disturb", () => {
  test('GNOME\'s banners switched off reach the page as do-not-disturb, and the rail shows it', async () => {
    const driver = await Driver.start();
    const keyfile = path.join(driver.env.XDG_CONFIG_HOME, 'glib-2.0', 'settings', 'keyfile');
    mkdirSync(path.dirname(keyfile), { recursive: true });
    writeFileSync(keyfile, '[org/gnome/desktop/notifications]\nshow-banners=false\n');
    let page;
    try {
      page = await driver.session();
      await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks', timeout: 20_000 });
      await waitFor(() => store(page, 'attentionStore', 's.desktopDoNotDisturb === true'), { what: 'the desktop do-not-disturb in the page' });
      await go(page, '/chats');
      const toggle = await waitFor(async () => (await page.findElements(By.css('[data-testid="rail-do-not-disturb"]')))[0], { what: 'the rail toggle' });
      assert.equal(await toggle.getAttribute('data-quiet'), 'true');
      assert.equal(await toggle.getAttribute('aria-checked'), 'false');
      assert.equal(await toggle.getAttribute('title'), 'El escritorio está en No molestar');

      // The settings say so too; a highlight word typed there is kept.
      await go(page, '/settings');
      const word = await waitFor(async () => (await page.findElements(By.css('[data-testid="highlight-word-input"]')))[0], { what: 'the highlight-word field' });
      await page.executeScript("arguments[0].scrollIntoView({ block: 'center' }); return true;", word);
      await word.sendKeys('concierto');
      await (await page.findElement(By.css('[data-testid="highlight-word-add"]'))).click();
      await waitFor(() => store(page, 'attentionStore', "s.highlightWords.includes('concierto')"), { what: 'the word kept' });
      const card = await page.findElement(By.css('[data-testid="attention-card"]'));
      assert.match(await card.getText(), /El escritorio está en No molestar/);
      await saveShot(page, 'attention-settings.png');
    } finally {
      await page?.quit().catch(() => {});
      await driver.stop();
    }
  });
});
