// The composer in the real program: a typed line reaches the room server as
// the exact PUBLIC packet, and a voice clip recorded from the web view's fake
// microphone goes out in pieces and plays in a second session (a second
// instance of the program with its own profile, in the same room).
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { parseFrame, startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, screenshot, settle, waitFor } from '../lib/harness.mjs';

describe('the composer in the program', () => {
  let driver;
  let page;
  let server;
  let listenerDriver;
  let listener;
  let listenerProfile;
  const frames = [];

  before(async () => {
    server = await startRoomServer({ name: 'Sala de Voz', version: 'II', onFrame: (name, frame) => frames.push({ name, frame }) });
    // The web view gets a fake microphone from the environment the program inherits.
    process.env.VELMORA_FAKE_MICROPHONE = '1';
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
    // The second program gets a profile of its own (its own nickname and storage).
    listenerProfile = mkdtempSync(path.join(os.tmpdir(), 'velmora-listener-'));
    const saved = { ...process.env };
    for (const dir of ['DATA', 'CACHE', 'CONFIG', 'STATE']) process.env[`XDG_${dir}_HOME`] = path.join(listenerProfile, dir.toLowerCase());
    try {
      listenerDriver = await Driver.start();
    } finally {
      for (const dir of ['DATA', 'CACHE', 'CONFIG', 'STATE']) process.env[`XDG_${dir}_HOME`] = saved[`XDG_${dir}_HOME`];
    }
    listener = await listenerDriver.session();
    await waitFor(() => listener.executeScript('return !!window.__velmoraAutomation'), { what: "the listener's automation hooks" });
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await listener?.quit().catch(() => {});
    await listenerDriver?.stop();
    if (listenerProfile) rmSync(listenerProfile, { recursive: true, force: true });
    await server?.stop();
  });

  const id = () => `127.0.0.1:${server.port}`;
  const nickname = (session) => session.executeScript('return window.__velmoraAutomation.stores.preferences.getState().username');
  const enter = (session) =>
    session.executeScript(
      `const a = window.__velmoraAutomation;
       a.joinChatroom({ id: arguments[0], name: 'Sala de Voz', ip: '127.0.0.1', port: arguments[1] });
       a.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);
       history.pushState(null, '', '/chats/chatroom');
       dispatchEvent(new PopStateEvent('popstate'));`,
      id(),
      server.port,
    );
  const button = (name) => page.findElement(By.css(`button[aria-label="${name}"]`));

  test('a typed line, then a recorded voice clip that a second session plays', async () => {
    await enter(page);
    const me = await nickname(page);
    await waitFor(
      () => page.executeScript('return window.__velmoraAutomation.stores.roomStatusStore.getState().status[arguments[0]] === 1', id()),
      { what: 'the room to be connected', timeout: 20_000 },
    );
    const mine = () => frames.filter((f) => f.name === me && !f.frame.startsWith('LOGIN:') && f.frame !== 'PING:').map((f) => f.frame);

    // The second session: the other program, in the same room.
    await enter(listener);
    const them = await nickname(listener);
    await waitFor(() => server.room.users.has(them), { what: 'the second session in the room', timeout: 20_000 });
    await listener.executeScript(`
      // How far each clip the page plays gets.
      window.__played = [];
      const play = HTMLMediaElement.prototype.play;
      HTMLMediaElement.prototype.play = function () {
        if (this.src.startsWith('blob:')) {
          const entry = { playing: false, furthest: 0, ended: false };
          window.__played.push(entry);
          this.addEventListener('playing', () => (entry.playing = true));
          this.addEventListener('timeupdate', () => (entry.furthest = Math.max(entry.furthest, this.currentTime)));
          this.addEventListener('ended', () => (entry.ended = true));
        }
        return play.call(this);
      };`);

    // A line typed into the real web view.
    const input = await page.findElement(By.id('messageInput'));
    await input.sendKeys('hola desde el escritorio ñ ✓', Key.ENTER);
    await waitFor(() => mine().length === 1, { what: 'the line at the room server' });
    assert.deepEqual(mine(), ['PUBLIC:hola desde el escritorio ñ ✓']);
    assert.equal(await input.getAttribute('value'), '');

    // Record about three seconds from the fake microphone.
    await button('Más opciones').click();
    await button('Grabar Audio').click();
    await button('Reanudar grabación').click();
    const shown = (testId) => page.executeScript('return document.querySelector(`[data-testid="${arguments[0]}"]`)?.textContent ?? ""', testId);
    await waitFor(async () => (await shown('recorder-status')) === 'Grabando audio...', { what: 'recording' });
    await waitFor(async () => Number((await shown('recorder-time')).slice(3, 5)) >= 3, { what: 'three seconds recorded', timeout: 15_000 });
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'composer-recorder.png'), await screenshot(page), 'base64');
    await button('Enviar audio').click();

    const clip = await waitFor(
      () => {
        const packets = mine().slice(1).map((f) => parseFrame(f));
        const head = packets.find((p) => p.keyword === 'CUSTOM_DATA_HEAD');
        if (!head) return null;
        const bodies = packets.filter((p) => p.keyword === 'CUSTOM_DATA_BODY');
        return bodies.length === Number(head.fields[2]) ? { head, bodies } : null;
      },
      { what: 'the clip head and all its bodies', timeout: 20_000 },
    );
    assert.equal(clip.head.fields[0], me);
    assert.ok(clip.bodies.length >= 2, `a clip of a few seconds travels in pieces (${clip.bodies.length})`);
    assert.ok(clip.bodies.every((b) => b.fields[0] === 'AUDIO' && b.fields[1] === clip.head.fields[1]));
    assert.ok(clip.bodies.slice(0, -1).every((b) => b.fields[2].length === 30000));
    const whole = clip.bodies.map((b) => b.fields[2]).join('');
    assert.match(whole, /^data:audio\/mp3;base64,/);
    // What the web view recorded: an MP4 (AAC) file whatever the label says.
    assert.equal(Buffer.from(whole.slice('data:audio/mp3;base64,'.length, 'data:audio/mp3;base64,'.length + 16), 'base64').subarray(4, 8).toString(), 'ftyp');

    // The second session assembles it and plays it to its end.
    const play = () => listener.findElement(By.css('[data-message-type="AUDIOMESSAGE"] button[aria-label="Reproducir"]'));
    await waitFor(async () => (await listener.findElements(By.css('[data-message-type="AUDIOMESSAGE"] button'))).length > 0, {
      what: 'the clip in the second session',
      timeout: 20_000,
    });
    assert.equal(
      await listener.executeScript(
        `return window.__velmoraAutomation.stores.publicChatStore.getState().messages[arguments[0]].find((m) => m.type === 'AUDIOMESSAGE')?.text`,
        id(),
      ),
      whole,
    );
    await (await play()).click();
    const heard = await waitFor(() => listener.executeScript('return window.__played.find((p) => p.ended)'), {
      what: 'the clip to play to its end',
      timeout: 20_000,
    });
    assert.ok(heard.playing && heard.furthest >= 2, `about three seconds heard (${JSON.stringify(heard)})`);
  });
});
