// The composer in Chromium against the room server: coloured text arrives as
// typed, a picture goes in pieces and a second session draws it at its fitted
// size, and GIFs from a fake GIF service on 127.0.0.1 are sent or refused.
// Nothing may leave loopback. Screenshots of the bar, the panel with its
// swatches, the recorder, the picture dialog and the GIF picker, light and dark.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { gradientPng, parseFrame, startRoomServer } from '../../../tools/room-server/index.mjs';
import { startFakeGifService } from '../lib/fake-gif-service.mjs';
import { ARTIFACTS, interfaceOrigin, launch, newPage, settled, storedPreferences, waitFor, joinAndShowRoom } from '../lib/harness.mjs';

const FG = '\u0003';
const BOLD = '\u0006';

/** Opens the app, joins the room and shows its room view. */
async function enterRoom(page, origin, server, name) {
  await page.goto(origin);
  await settled(page);
  const id = `127.0.0.1:${server.port}`;
  await joinAndShowRoom(page, server, 'Sala Compositor');
  await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && s.name === name), { what: `${name}'s login`, timeout: 20_000 });
  await waitFor(() => page.evaluate((id) => window.__velmoraAutomation.stores.roomStatusStore.getState().status[id] === 1, id), {
    what: `${name}'s room to be connected`,
  });
  await page.waitForSelector('#messageInput');
  return id;
}

const setDark = (page, dark) => page.evaluate((dark) => window.__velmoraAutomation.stores.preferences.setState({ enableDarkMode: dark }), dark);

async function shots(page, name, selector = '[data-testid="chatroom-page"]') {
  for (const scheme of ['light', 'dark']) {
    await setDark(page, scheme === 'dark');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.locator(selector).screenshot({ path: path.join(ARTIFACTS, `composer-${name}-${scheme}.png`) });
  }
  await setDark(page, false);
}

describe('the message composer', () => {
  let site;
  let browser;
  let second;
  let server;
  let gifs;
  const frames = [];
  const outside = [];

  before(async () => {
    site = await interfaceOrigin();
    browser = await launch();
    second = await launch();
    gifs = await startFakeGifService();
    server = await startRoomServer({ name: 'Sala Compositor', version: 'II', onFrame: (name, frame) => frames.push({ name, frame }) });
    for (const context of [browser.context, second.context]) {
      context.on('request', (request) => {
        const host = new URL(request.url()).hostname;
        if (!['127.0.0.1', 'localhost', '[::1]'].includes(host) && !request.url().startsWith('data:') && !request.url().startsWith('blob:')) {
          outside.push(request.url());
        }
      });
    }
  });

  after(async () => {
    await browser?.close();
    await second?.close();
    await server?.stop();
    await gifs?.close();
    await site?.close();
    assert.deepEqual(outside, [], 'no request leaves loopback');
  });

  test('text, a picture in pieces and GIFs reach the room; a second session draws the picture', async () => {
    const page = await newPage(browser.context, { preferences: storedPreferences({ username: 'probador' }) });
    const other = await newPage(second.context, { preferences: storedPreferences({ username: 'segundo' }) });
    const id = await enterRoom(page, site.origin, server, 'probador');
    await enterRoom(other, site.origin, server, 'segundo');
    const sentBy = (name) => frames.filter((f) => f.name === name && !f.frame.startsWith('LOGIN:') && f.frame !== 'PING:').map((f) => f.frame);

    // The bar, alone.
    await shots(page, 'bar', '[data-testid="composer"]');

    // Coloured, bold text: codes go at the end of what is typed so far.
    const input = page.locator('#messageInput');
    await input.fill('hola ');
    await page.getByRole('button', { name: 'Más opciones' }).click();
    await page.getByRole('button', { name: 'Color de texto' }).click();
    await page.getByRole('button', { name: '#FF0000' }).click();
    await input.press('End');
    await input.pressSequentially('rojo ');
    await page.getByRole('button', { name: 'Negrita' }).click();
    await input.press('End');
    await input.pressSequentially('fuerte');
    await shots(page, 'swatches', '[data-testid="composer"]');
    await input.press('Enter');
    await waitFor(() => sentBy('probador').length === 1, { what: 'the line at the room server' });
    assert.deepEqual(sentBy('probador'), [`PUBLIC:hola ${FG}04rojo ${BOLD}fuerte`]);
    assert.equal(await input.inputValue(), '');
    await waitFor(
      () =>
        other.evaluate(
          (id) =>
            (window.__velmoraAutomation.stores.publicChatStore.getState().messages[id] ?? []).some(
              (m) => m.user === 'probador' && m.text === `hola \u000304rojo \u0006fuerte`,
            ),
          id,
        ),
      { what: 'the line in the second session' },
    );
    // Up brings it back as editable text.
    await input.press('ArrowUp');
    assert.equal(await input.inputValue(), `hola ${FG}04rojo ${BOLD}fuerte`);
    await input.fill('');

    // The recorder's box (the microphone itself is exercised by the desktop layer).
    await page.getByRole('button', { name: 'Grabar Audio' }).click();
    assert.equal(await page.textContent('[data-testid="recorder-status"]'), 'Listo para grabar');
    assert.equal(await page.textContent('[data-testid="recorder-time"]'), '00:00 / 01:00');
    await shots(page, 'recorder', '[data-testid="composer"]');
    await page.getByRole('button', { name: 'Cancelar grabación' }).click();
    assert.equal(await page.$('[data-testid="voice-recorder"]'), null);

    // A 1600 x 1200 picture: shrunk to 800 x 600, sent in pieces after its comment.
    const before = sentBy('probador').length;
    await page.setInputFiles('[data-testid="picture-input"]', {
      name: 'paisaje.png',
      mimeType: 'image/png',
      buffer: gradientPng(1600, 1200, 200, { noise: 60 }),
    });
    await page.waitForSelector('[data-testid="picture-dialog"] img[alt="Vista previa"]');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'imageComment');
    await page.waitForFunction(() => document.querySelector('[data-testid="picture-dialog"] img')?.complete);
    await shots(page, 'picture', 'body');
    await page.locator('#imageComment').fill('mira el paisaje');
    await page.locator('#imageComment').press('Enter');
    await page.waitForSelector('[data-testid="picture-dialog"]', { state: 'detached' });
    await waitFor(
      () => {
        const mine = sentBy('probador').slice(before);
        const head = mine.find((f) => f.startsWith('CUSTOM_DATA_HEAD:'));
        return head && mine.filter((f) => f.startsWith('CUSTOM_DATA_BODY:')).length === Number(parseFrame(head).fields[2]);
      },
      { what: 'the picture head and all its bodies' },
    );
    const picture = sentBy('probador')
      .slice(before)
      .map((f) => parseFrame(f));
    assert.deepEqual(picture[0], { keyword: 'PUBLIC', fields: ['mira el paisaje'] });
    assert.equal(picture[1].keyword, 'CUSTOM_DATA_HEAD');
    const count = Number(picture[1].fields[2]);
    assert.ok(count >= 2, `sent in pieces (${count})`);
    assert.deepEqual(
      picture.slice(2).map((p) => [p.keyword, p.fields[0], p.fields[1]]),
      Array(count).fill(['CUSTOM_DATA_BODY', 'SCRIBBLE', picture[1].fields[1]]),
    );
    assert.ok(picture.slice(2, -1).every((p) => p.fields[2].length === 30000));
    const drawn = await waitFor(
      () =>
        other.evaluate(() => {
          const img = document.querySelector('[data-message-type="SCRIBBLEMESSAGE"] img');
          return img && img.complete && img.naturalWidth > 0 ? { width: img.naturalWidth, height: img.naturalHeight } : null;
        }),
      { what: 'the picture drawn by the second session', timeout: 20_000 },
    );
    assert.deepEqual(drawn, { width: 800, height: 600 });

    // GIFs: no request to the service until the picker opens.
    assert.deepEqual(gifs.requests, []);
    await page.evaluate((config) => window.__velmoraAutomation.stores.gifServiceStore.setState(config), {
      apiKey: gifs.apiKey,
      apiBase: gifs.apiBase,
    });
    assert.deepEqual(gifs.requests, []);
    await page.getByRole('button', { name: 'Enviar GIF' }).click();
    await page.waitForSelector('[data-testid="gif-result"]');
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Buscar GIFs');
    await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="gif-result"] img')].every((i) => i.complete && i.naturalWidth > 0));
    await page.waitForSelector('[data-testid="gif-suggestions"]');
    await shots(page, 'gif', 'body');
    const gifsBefore = sentBy('probador').length;
    await page.getByRole('button', { name: 'not a picture' }).click();
    await page.getByRole('button', { name: 'Tendencia 0' }).waitFor();
    assert.equal(sentBy('probador').length, gifsBefore, 'a result that is not a picture is not sent');

    await page.locator('[data-testid="gif-search"]').fill('gato');
    await page.getByRole('button', { name: 'gato 1' }).click();
    await page.waitForSelector('[data-testid="gif-picker"]', { state: 'detached' });
    await waitFor(() => sentBy('probador').length === gifsBefore + 1, { what: 'the GIF line' });
    assert.equal(sentBy('probador').at(-1), 'PUBLIC:https://127.0.0.1:9/media/gato1/giphy.gif');
    const asked = gifs.requests.map((r) => r.replace(/\?.*/, ''));
    assert.ok(asked.includes('/v1/gifs/trending') && asked.includes('/v1/gifs/search') && asked.includes('/v1/trending/searches'), asked.join(' '));
    assert.ok(gifs.requests.some((r) => r.startsWith('/v1/gifs/search?') && r.includes('q=gato')));

    // Escape closes the picker and gives focus back to the GIF button.
    await page.getByRole('button', { name: 'Enviar GIF' }).click();
    await page.waitForSelector('[data-testid="gif-picker"]');
    await page.keyboard.press('Escape');
    await page.waitForSelector('[data-testid="gif-picker"]', { state: 'detached' });
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Enviar GIF');

    // The sent GIF comes back as a picture line whose address (port 9) the
    // browser refuses to fetch at all; anything else is a fault.
    const real = (problems) => problems.filter((p) => p !== 'console: Failed to load resource: net::ERR_UNSAFE_PORT');
    assert.deepEqual(real(page.problems), []);
    assert.deepEqual(real(other.problems), []);
  });
});
