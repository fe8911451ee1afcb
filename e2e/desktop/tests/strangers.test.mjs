// What strangers send, in the real window: a picture address on the reader's
// own machine is never asked for, a megabyte nickname and a line of almost
// 2 MiB are cut where they enter, a UDP server that answers every probe with
// thousands of announcements neither holds the run open nor floods the
// directory, and a room saved from a room link and found by discovery is one
// card.
import assert from 'node:assert/strict';
import { createSocket } from 'node:dgram';
import { writeFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { packet, startRoomServer } from '../../../tools/room-server/index.mjs';
import { ARTIFACTS, Driver, screenshot, settle, waitFor } from '../lib/harness.mjs';
import { startRoomList } from '../lib/servers.mjs';

const MiB = 1024 * 1024;

/** A loopback HTTP server that counts what it is asked. */
async function countingServer() {
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push(req.url);
    res.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { port: server.address().port, requests, close: () => new Promise((r) => server.close(r)) };
}

/** A UDP server that answers each probe with `burst` announcements and keeps sending them for `streamMs`. */
async function floodingAnnouncer({ burst, streamMs }) {
  const socket = createSocket('udp4');
  await new Promise((r) => socket.bind(0, '127.0.0.1', r));
  const text = (s) => {
    const bytes = Buffer.from(s, 'utf8');
    const len = Buffer.alloc(2);
    len.writeUInt16LE(bytes.length);
    return Buffer.concat([len, bytes]);
  };
  const announcement = (i) => {
    const head = Buffer.from([0x03, 0, 0, 1, 0]);
    head.writeUInt16LE(20000 + (i % 40000), 1);
    return Buffer.concat([head, text(`Inundación ${i}`), text('x'.repeat(600)), Buffer.from([0]), text('flood'), Buffer.from([0])]);
  };
  const timers = [];
  let sent = 0;
  socket.on('message', (msg, from) => {
    if (msg.length !== 1 || msg[0] !== 0x02) return;
    const send = () => {
      for (let i = 0; i < burst; i++) socket.send(announcement(sent++), from.port, from.address);
    };
    send();
    const until = Date.now() + streamMs;
    const timer = setInterval(() => (Date.now() > until ? clearInterval(timer) : send()), 50);
    timers.push(timer);
  });
  return {
    port: socket.address().port,
    sent: () => sent,
    close: () => {
      for (const t of timers) clearInterval(t);
      return new Promise((r) => socket.close(r));
    },
  };
}

/** Time for one bridge call from the page: the window is answering. */
async function bridgeRoundTrip(page) {
  return page.executeAsyncScript(
    `const done = arguments[0]; const t0 = performance.now();
     window.velmora.invoke('ws_active_connections', {}).then(() => done(performance.now() - t0));`,
  );
}

describe('strangers in the real window', () => {
  let driver;
  let page;
  let server;
  let local;
  let flood;
  let roomId;

  before(async () => {
    server = await startRoomServer({ name: 'Sala Única', topic: 'Tema', version: 'II', udpPort: 0, serverText: 'sb0t 5.43.5', scripted: [{ name: 'ana' }] });
    roomId = `127.0.0.1:${server.port}`;
    local = await countingServer();
    flood = await floodingAnnouncer({ burst: 2000, streamMs: 20_000 });
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
    await page.executeScript(
      `const a = window.__velmoraAutomation;
       a.joinChatroom({ id: arguments[0], name: 'Sala Única', ip: '127.0.0.1', port: arguments[1] });
       a.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);
       history.pushState(null, '', '/chats/chatroom');
       dispatchEvent(new PopStateEvent('popstate'));`,
      roomId,
      server.port,
    );
    await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn), { what: 'our login', timeout: 20_000 });
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
    await local?.close();
    await flood?.close();
  });

  const ourName = () => [...server.room.sessions].find((s) => s.loggedIn)?.name;
  const lines = () =>
    page.executeScript(
      `return (window.__velmoraAutomation.stores.publicChatStore.getState().messages[arguments[0]] || []).map((m) => ({ type: m.type, user: m.user, text: m.text }))`,
      roomId,
    );

  test('a picture address on the own machine is never asked for: a placeholder shows', async () => {
    const ana = server.room.users.get('ana');
    server.room.publicText(ana, `|http://127.0.0.1:${local.port}/casa.png`);
    server.room.publicText(ana, `mira https://localhost:${local.port}/otra.png`);
    const hosts = () => page.executeScript(`return [...document.querySelectorAll('[data-run="picture-placeholder"]')].map((p) => p.dataset.host)`);
    await waitFor(async () => (await hosts()).length === 2, { what: 'two placeholders' });
    assert.deepEqual(await hosts(), ['127.0.0.1', 'localhost']);
    await new Promise((r) => setTimeout(r, 1000));
    assert.deepEqual(local.requests, [], 'no request reached the local server');
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'strangers-local-picture.png'), Buffer.from(await screenshot(page), 'base64'));
  });

  test('a 1 MiB nickname and a 1.9 MiB line are cut; the window keeps answering', async () => {
    const nick = 'N'.repeat(MiB);
    server.room.sendRaw(ourName(), packet('JOIN', nick, '0', '0', '0'));
    server.room.publicText(server.room.users.get('ana'), 'L'.repeat(1.9 * MiB));
    const state = () =>
      page.executeScript(
        `const { stores } = window.__velmoraAutomation;
         return (stores.usersStore.getState().users[arguments[0]] || []).map((u) => u.username.length);`,
        roomId,
      );
    await waitFor(async () => (await state()).includes(64), { what: 'the cut nickname', timeout: 20_000 });
    const long = await waitFor(async () => (await lines()).find((l) => l.user === 'ana' && l.text.startsWith('LLL')), { what: 'the cut line', timeout: 20_000 });
    assert.equal(Array.from(long.text).length, 4000);
    assert.ok(long.text.endsWith('…'));
    const joined = (await lines()).find((l) => l.type === 'JOINMESSAGE' && l.text.startsWith('NNN'));
    assert.equal(joined.text, `${'N'.repeat(64)} has joined`);
    const ms = await bridgeRoundTrip(page);
    assert.ok(ms < 1000, `bridge round trip took ${ms} ms`);
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'strangers-long-texts.png'), Buffer.from(await screenshot(page), 'base64'));
  });

  test('a room saved from a room link and found by discovery is one card; a flooding UDP server changes nothing of that', async () => {
    // The room advertises itself in a notice; "Guardar sala" saves it.
    server.room.notice(`Chatroom: [Sala Única](127.0.0.1,${server.port})`);
    const save = await waitFor(async () => (await page.findElements(By.css('[aria-label="Guardar sala"]')))[0], { what: '"Guardar sala"' });
    await save.click();
    const directory = () =>
      page.executeScript(`return window.__velmoraAutomation.stores.chatroomsStore.getState().chatrooms.map((r) => ({ id: r.id, name: r.name, server: r.server }))`);
    await waitFor(async () => (await directory()).some((r) => r.id === roomId), { what: 'the saved room' });

    // Discovery from the room's announcer and the flooding server, named by a room list on loopback.
    const roomList = await startRoomList([{ host: '127.0.0.1', port: server.udpPort }, { host: '127.0.0.1', port: flood.port }]);
    await page.executeScript('window.__velmoraAutomation.setRoomListUrl(arguments[0])', roomList.url);
    await record(page);
    const started = Date.now();
    await page.executeScript(`history.pushState(null, '', '/chatrooms'); dispatchEvent(new PopStateEvent('popstate'));`);
    const button = await waitFor(async () => (await page.findElements(By.css('[aria-label="Descubrir salas via UDP"]')))[0], { what: 'the discover button' });
    await button.click();
    await waitFor(() => flood.sent() > 4000, { what: 'the flood', timeout: 20_000 });
    const during = await bridgeRoundTrip(page);
    assert.ok(during < 1000, `bridge round trip took ${during} ms during the flood`);
    await waitFor(async () => (await page.executeScript('return window.__finished || 0')) >= 1, {
      what: 'the run to finish',
      timeout: 130_000,
      interval: 500,
    });
    // Repeated announcements are no activity: the run ends long before its 120 s deadline, flood or not.
    const took = Date.now() - started;
    assert.ok(took < 120_000, `the run took ${took} ms`);
    await roomList.close();

    const rooms = await directory();
    assert.equal(rooms.filter((r) => r.id === roomId).length, 1, 'one record of the room');
    assert.ok(rooms.length <= 3000);
    assert.equal(rooms.filter((r) => r.server === 'flood').length, 1, 'the flooding server is one room');
    const cards = await page.executeScript(
      `return [...document.querySelectorAll('[data-testid="room-card"] [data-testid="room-name"]')].map((n) => n.textContent)`,
    );
    assert.equal(cards.filter((n) => n === 'Sala Única').length, 1, 'one card for the room');
    await settle(page);
    await writeFile(path.join(ARTIFACTS, 'strangers-one-card.png'), Buffer.from(await screenshot(page), 'base64'));
  });
});

/** Counts finished discovery runs in the page (window.__finished). */
function record(page) {
  return page.executeAsyncScript(
    `const done = arguments[0];
     window.__finished = 0;
     window.velmora.listen('discovery-status', (p) => { if (p.status === 'finished') window.__finished++; }).then(() => done(true));`,
  );
}
