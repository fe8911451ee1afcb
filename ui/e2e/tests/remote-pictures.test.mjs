// Pictures named by an address in the chat are fetched only when the person
// asks. Every request that would leave loopback is intercepted: the picture
// site is played by Playwright's request routing, so nothing outside
// 127.0.0.1 is contacted, and a real HTTP server on loopback stands for an
// address of the reader's own machine, which must never be asked.
import assert from 'node:assert/strict';
import http from 'node:http';
import { describe, test } from 'node:test';
import { gradientPng, startRoomServer } from '../../../tools/room-server/index.mjs';
import { newPage, settled, shot, storedPreferences, waitFor, joinAndShowRoom, siteAndBrowser } from '../lib/harness.mjs';

const SITE = 'pics.example.org';

/** A loopback HTTP server that counts what it is asked. */
async function countingServer() {
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push(req.url);
    res.writeHead(200, { 'content-type': 'image/png' }).end(gradientPng(8, 8));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { port: server.address().port, requests, close: () => new Promise((r) => server.close(r)) };
}

describe('pictures from addresses in the chat', () => {
  const env = siteAndBrowser();

  test('a placeholder names the host; "Cargar imagen" and "Siempre desde este sitio" fetch; local addresses never', async () => {
    const server = await startRoomServer({ name: 'Sala Fotos', scripted: [{ name: 'ana' }] });
    const local = await countingServer();
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    const fetched = [];
    const outside = [];
    // Every request: the interface's own origin and the room on loopback go
    // through; the picture site is answered here; anything else is refused.
    await page.route('**/*', (route) => {
      const url = new URL(route.request().url());
      if (url.hostname === SITE) {
        fetched.push(url.pathname);
        return route.fulfill({ status: 200, contentType: 'image/png', body: gradientPng(16, 16) });
      }
      if (url.hostname === '127.0.0.1') return route.continue();
      outside.push(url.href);
      return route.abort();
    });
    try {
      await page.goto(`${env.site.origin}/chats`);
      await settled(page);
      await joinAndShowRoom(page, server, 'Sala Fotos');
      await page.waitForSelector('[data-testid="chatroom-page"]');
      await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && s.name === 'probador'), { what: 'our login' });

      const ana = server.room.users.get('ana');
      server.room.publicText(ana, `|https://${SITE}/gato.png`);
      server.room.publicText(ana, `|http://127.0.0.1:${local.port}/casa.png`);
      server.room.publicText(ana, `mira https://localhost:${local.port}/otra.png`);
      const placeholders = () =>
        page.$$eval('[data-run="picture-placeholder"]', (all) => all.map((p) => ({ host: p.dataset.host, text: p.innerText.replace(/\s+/g, ' ') })));
      await waitFor(async () => (await placeholders()).length === 3, { what: 'three placeholders' });
      const [remote, loopback, named] = await placeholders();
      assert.equal(remote.host, SITE);
      assert.ok(remote.text.includes('Cargar imagen') && remote.text.includes('Siempre desde este sitio'), remote.text);
      assert.equal(loopback.host, '127.0.0.1');
      assert.ok(loopback.text.includes('Dirección local: no se carga'), loopback.text);
      assert.equal(named.host, 'localhost');
      assert.deepEqual(fetched, [], 'nothing fetched before the person asks');
      await shot(page, 'remote-pictures-placeholders');

      // One picture, by consent.
      await page.getByRole('button', { name: 'Cargar imagen' }).click();
      await page.waitForFunction(
        (src) => [...document.querySelectorAll('img')].some((img) => img.src === src && img.complete && img.naturalWidth === 16),
        `https://${SITE}/gato.png`,
      );
      assert.deepEqual(fetched, ['/gato.png']);

      // The same site again asks again, until the site is kept.
      server.room.publicText(ana, `|https://${SITE}/perro.png`);
      await waitFor(async () => (await placeholders()).some((p) => p.host === SITE), { what: 'the second placeholder' });
      assert.deepEqual(fetched, ['/gato.png']);
      await page.getByRole('button', { name: 'Siempre desde este sitio' }).click();
      await waitFor(() => fetched.includes('/perro.png'), { what: 'the kept site' });
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('preferences')).state.remotePictureHosts);
      assert.deepEqual(stored, [SITE]);
      server.room.publicText(ana, `https://${SITE}/pez.jpg`);
      await waitFor(() => fetched.includes('/pez.jpg'), { what: 'a picture of the kept site, without asking' });

      assert.deepEqual(local.requests, [], 'the own machine was never asked');
      assert.deepEqual(outside, []);
      assert.deepEqual(page.problems, []);
      await shot(page, 'remote-pictures-loaded');
    } finally {
      await page.close();
      await local.close();
      await server.stop();
    }
  });
});
