// The room browser in Chromium: a room added by hand with the keyboard, the
// search, pins, joining and going to a room of the local room server,
// deleting the room on screen, and emptying the directory, in the wide and
// narrow layouts, light and dark.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { NARROW, newPage, settled, shot, storedPreferences, waitFor, WIDE, siteAndBrowser } from '../lib/harness.mjs';

const card = (page, name) => page.locator('[data-testid="room-card"]', { has: page.locator('[data-testid="room-name"]', { hasText: name }) });
const cardNames = (page) => page.$$eval('[data-testid="room-card"] [data-testid="room-name"]', (els) => els.map((e) => e.textContent));
const focused = (page) =>
  page.evaluate(
    () => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.getAttribute('name') ?? document.activeElement?.textContent,
  );
const stores = (page) =>
  page.evaluate(() => {
    const { openChatroomsStore } = window.__velmoraAutomation.stores;
    const directory = JSON.parse(localStorage.getItem('chatrooms'));
    return {
      joined: openChatroomsStore.getState().openChatrooms.map((r) => r.id),
      current: openChatroomsStore.getState().currentChatroomId,
      pins: directory.state.pinnedChatrooms,
      rooms: directory.state.chatrooms.map((r) => r.id),
    };
  });
const loggedIn = (server, name = 'probador') => [...server.room.sessions].some((s) => s.loggedIn && s.name === name);

describe('the room browser', () => {
  const env = siteAndBrowser();
  let latina;
  let misala;

  before(async () => {
    latina = await startRoomServer({ name: 'Sala Latina', topic: 'Bienvenidos', version: 'II' });
    misala = await startRoomServer({ name: 'MISALA', topic: 'Otra sala' });
  });

  after(async () => {
    await latina?.stop();
    await misala?.stop();
  });

  test('add by hand, search, pin, join, go to the room, delete it, empty the directory', async () => {
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    // Two rooms the user found before: the directory persists.
    await page.addInitScript(
      ({ misalaPort }) => {
        if (localStorage.getItem('chatrooms')) return;
        const at = new Date(0).toISOString();
        const chatrooms = [
          {
            id: `127.0.0.1:${misalaPort}`,
            name: 'MISALA',
            ip: '127.0.0.1',
            port: misalaPort,
            topic: '\u000304Otra \u000312sala :)',
            users: 12,
            lastUpdate: at,
            server: 'sb0t 5.43.5 (Ares)',
          },
          { id: '127.0.0.1:9', name: 'Chat Libre', ip: '127.0.0.1', port: 9, topic: '', users: 3, lastUpdate: at, server: 'Ares 2.1.9 ✓ larga' },
          { id: '127.0.0.1:70000', name: 'Puerto Roto', ip: '127.0.0.1', port: 70000, topic: 'no se puede', users: 1, lastUpdate: at, server: 'x' },
        ];
        localStorage.setItem('chatrooms', JSON.stringify({ state: { chatrooms, pinnedChatrooms: [] }, version: 1 }));
      },
      { misalaPort: misala.port },
    );
    try {
      await page.goto(`${env.site.origin}/chatrooms`);
      await settled(page);
      await page.getByRole('heading', { name: 'Explorar Salas' }).waitFor();
      assert.deepEqual(await cardNames(page), ['MISALA', 'Chat Libre', 'Puerto Roto']);
      assert.equal(await card(page, 'Puerto Roto').getByRole('button', { name: 'Puerto no válido' }).isDisabled(), true);
      assert.equal(await card(page, 'MISALA').locator('[data-testid="server-badge"]').getAttribute('data-velmora'), 'true');
      assert.equal(await card(page, 'Chat Libre').locator('[data-testid="server-badge"]').textContent(), 'Ares 2.1.9 ✓ la');

      // The form, by keyboard only: it opens on Enter, its address field takes the focus.
      const add = page.getByRole('button', { name: 'Añadir sala manualmente' });
      await add.focus();
      await page.keyboard.press('Enter');
      const dialog = page.getByRole('dialog', { name: 'Añadir sala manualmente' });
      await dialog.waitFor();
      await waitFor(async () => (await focused(page)) === 'ip', { what: 'the address field to take the focus' });
      // Escape closes it and gives the focus back to the button that opened it.
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      assert.equal(await focused(page), 'Añadir sala manualmente');

      await page.keyboard.press('Space');
      await waitFor(async () => (await focused(page)) === 'ip', { what: 'the address field again' });
      await page.keyboard.type(' 127.0.0.1 ');
      await page.keyboard.press('Tab');
      await page.keyboard.type('0');
      await page.keyboard.press('Tab');
      await page.keyboard.type('   ');
      await page.keyboard.press('Enter');
      // Port 0 is refused by the form's own check: nothing added, the dialog stays.
      assert.equal(await dialog.isVisible(), true);
      await page.getByRole('spinbutton', { name: 'Puerto' }).fill(String(latina.port));
      await page.getByRole('textbox', { name: 'Nombre de la sala' }).press('Enter');
      // A name of blanks is refused like an empty one, and the dialog says why.
      await waitFor(async () => (await page.getByTestId('manual-room-refusal').textContent()) === 'El nombre de la sala no puede estar vacío.', {
        what: 'the refusal of a blank name',
      });
      await page.getByRole('textbox', { name: 'Nombre de la sala' }).fill('Sala Latina');
      await page.getByRole('textbox', { name: 'Topic (opcional)' }).fill('Bienvenidos a la sala');
      // Focus stays inside: Tab from the last control comes back to the first.
      await page.getByRole('button', { name: 'Añadir sala', exact: true }).focus();
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'Cerrar');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await focused(page), 'Añadir sala');
      await page.keyboard.press('Enter');
      await dialog.waitFor({ state: 'detached' });

      const latinaId = `127.0.0.1:${latina.port}`;
      assert.deepEqual(await cardNames(page), ['MISALA', 'Chat Libre', 'Puerto Roto', 'Sala Latina']);
      const added = card(page, 'Sala Latina');
      assert.equal(await added.locator('[data-testid="server-badge"]').textContent(), 'Velmora');
      assert.equal(await added.locator('[data-testid="server-badge"]').getAttribute('data-velmora'), null);
      assert.equal(await added.getByTestId('room-users').textContent(), '0');
      assert.equal(await added.getAttribute('data-room-id'), latinaId);

      // Search: any mix of cases.
      const search = page.getByPlaceholder('Buscar canales...');
      await search.fill('sala');
      assert.deepEqual(await cardNames(page), ['MISALA', 'Sala Latina']);
      await search.fill('nada de nada');
      await page.getByText('No se encontraron salas.').waitFor();
      await search.fill('');

      // Pins: first in directory order; the button says what it will do.
      await card(page, 'Sala Latina').getByRole('button', { name: 'Fijar sala' }).click();
      await card(page, 'Chat Libre').getByRole('button', { name: 'Fijar sala' }).click();
      assert.deepEqual(await cardNames(page), ['Chat Libre', 'Sala Latina', 'MISALA', 'Puerto Roto']);
      assert.equal(await card(page, 'Chat Libre').getByRole('button', { name: 'Desfijar sala' }).getAttribute('aria-pressed'), 'true');
      await card(page, 'Chat Libre').getByRole('button', { name: 'Desfijar sala' }).click();
      assert.deepEqual(await cardNames(page), ['Sala Latina', 'MISALA', 'Chat Libre', 'Puerto Roto']);

      // Join two rooms; the user stays here and the cards say they are open.
      await card(page, 'Sala Latina').getByRole('button', { name: 'Unirse' }).click();
      await card(page, 'MISALA').getByRole('button', { name: 'Unirse' }).focus();
      await page.keyboard.press('Enter');
      await card(page, 'Sala Latina').getByText('Abierta').waitFor();
      await card(page, 'MISALA').getByRole('button', { name: 'Ir a la sala' }).waitFor();
      assert.equal(new URL(page.url()).pathname, '/chatrooms');
      await waitFor(() => loggedIn(latina) && loggedIn(misala), { what: 'our logins in both rooms', timeout: 15_000 });

      for (const [name, viewport, dark] of [
        ['room-browser-wide-light', WIDE, false],
        ['room-browser-wide-dark', WIDE, true],
        ['room-browser-narrow-dark', NARROW, true],
        ['room-browser-narrow-light', NARROW, false],
      ]) {
        await page.setViewportSize(viewport);
        await page.evaluate((dark) => window.__velmoraAutomation.stores.preferences.setState({ enableDarkMode: dark }), dark);
        await settled(page);
        const columns = await page.$eval('[data-testid="room-grid"]', (g) => getComputedStyle(g).gridTemplateColumns.split(' ').length);
        assert.equal(columns, viewport === WIDE ? 3 : 1, name);
        await shot(page, name);
      }
      // The form as it shows in a narrow, light window.
      await page.getByRole('button', { name: 'Añadir sala manualmente' }).click();
      await dialog.waitFor();
      await settled(page);
      await shot(page, 'room-browser-form-narrow-light');
      await page.getByRole('button', { name: 'Cancelar' }).click();
      await page.setViewportSize(WIDE);

      // "Ir a la sala" opens the room.
      await card(page, 'Sala Latina').getByRole('button', { name: 'Ir a la sala' }).click();
      await page.waitForFunction(() => location.pathname === '/chats/chatroom');
      assert.equal((await stores(page)).current, latinaId);

      // Back to the browser; deleting the room on screen leaves it and goes to "/chats".
      await page.click('[data-testid="room-rail"] [title="Inicio"]');
      await page.waitForFunction(() => location.pathname === '/chatrooms');
      await card(page, 'Sala Latina').getByRole('button', { name: 'Eliminar sala' }).click();
      await page.waitForFunction(() => location.pathname === '/chats');
      let now = await stores(page);
      assert.deepEqual(now.joined, [`127.0.0.1:${misala.port}`]);
      assert.equal(now.current, null);
      assert.ok(!now.rooms.includes(latinaId));
      assert.ok(now.pins.includes(latinaId), 'the pin stays for when the room is found again');
      await waitFor(() => !loggedIn(latina), { what: 'Sala Latina to see us leave' });

      // "Deshacer" on the notice puts the record back in its place, pinned, and joins the room again.
      const roomsBefore = now.rooms;
      await page.getByRole('button', { name: 'Deshacer' }).click();
      await waitFor(() => loggedIn(latina), { what: 'Sala Latina to see us come back', timeout: 15_000 });
      now = await stores(page);
      assert.ok(now.rooms.includes(latinaId));
      assert.equal(now.rooms.length, roomsBefore.length + 1);
      assert.ok(now.joined.includes(latinaId));
      assert.ok(now.pins.includes(latinaId));
      // Deleted again, from the browser (not on screen now): it stays on the page.
      await page.click('[data-testid="rail-item-/chatrooms"]');
      await card(page, 'Sala Latina').getByRole('button', { name: 'Eliminar sala' }).click();
      assert.equal(new URL(page.url()).pathname, '/chatrooms');
      await waitFor(() => !loggedIn(latina), { what: 'Sala Latina to see us leave again' });

      // Deleting a room that is not on screen stays on the page.
      await page.click('[data-testid="rail-item-/chatrooms"]');
      await card(page, 'Puerto Roto').getByRole('button', { name: 'Eliminar sala' }).click();
      assert.equal(new URL(page.url()).pathname, '/chatrooms');

      // "Eliminar todas las salas" asks first, naming how many; "Cancelar" keeps them.
      const left = (await stores(page)).rooms.length;
      await page.getByRole('button', { name: 'Eliminar todas las salas' }).click();
      const confirm = page.getByRole('alertdialog');
      assert.match(await confirm.textContent(), new RegExp(`Se eliminarán ${left} salas? de la lista`));
      await confirm.getByRole('button', { name: 'Cancelar' }).click();
      assert.equal((await stores(page)).rooms.length, left);
      // Confirmed, it empties the directory; joined rooms and pins stay.
      await page.getByRole('button', { name: 'Eliminar todas las salas' }).click();
      await page
        .getByRole('alertdialog')
        .getByRole('button', { name: /^Eliminar \d+ salas?$/ })
        .click();
      await page.getByText('No se encontraron salas.').waitFor();
      now = await stores(page);
      assert.deepEqual(now.rooms, []);
      assert.deepEqual(now.joined, [`127.0.0.1:${misala.port}`]);
      assert.deepEqual(now.pins, [latinaId]);
      assert.ok(loggedIn(misala), 'MISALA is still joined');

      // Without the host the discover button does nothing and is never busy.
      const discover = page.getByRole('button', { name: 'Descubrir salas via UDP' });
      await discover.click();
      assert.equal(await discover.isEnabled(), true);
      assert.equal(await discover.getAttribute('aria-busy'), 'false');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });

  test('3,000 rooms: only the cards in view are drawn, and scrolling reaches the last room', async () => {
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    await page.addInitScript(() => {
      // Once per tab: the earlier test left a directory of its own in this profile.
      if (sessionStorage.getItem('velmora-e2e-3000')) return;
      sessionStorage.setItem('velmora-e2e-3000', '1');
      const chatrooms = Array.from({ length: 3000 }, (_, i) => {
        // Loopback addresses only: the page draws these rooms and must never be able to reach beyond this machine.
        const ip = `127.${i >> 16}.${(i >> 8) & 255}.${i & 255}`;
        return {
          id: `${ip}:5000`,
          name: `Sala ${i}`,
          ip,
          port: 5000,
          topic: `tema ${i}`,
          users: i % 50,
          lastUpdate: new Date(0).toISOString(),
          server: 'sb0t 5.43.5',
        };
      });
      localStorage.setItem('chatrooms', JSON.stringify({ state: { chatrooms, pinnedChatrooms: ['127.0.11.183:5000'] }, version: 1 }));
    });
    try {
      await page.goto(`${env.site.origin}/chatrooms`);
      await settled(page);
      await page.waitForSelector('[data-testid="room-card"]');
      assert.equal(await page.$eval('[data-testid="room-grid"]', (g) => g.dataset.rooms), '3000');
      const drawn = async () => (await cardNames(page)).length;
      assert.ok((await drawn()) < 60, `cards drawn at the top: ${await drawn()}`);
      assert.equal((await cardNames(page))[0], 'Sala 2999', 'the pinned room leads');

      // The scroll box is as tall as 1,000 rows of three; at its end the last rooms are drawn.
      await page.$eval('[data-testid="room-grid-space"]', (space) => {
        const box = space.parentElement;
        box.scrollTop = box.scrollHeight;
      });
      await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="room-name"]')].some((n) => n.textContent === 'Sala 2998'));
      assert.ok((await drawn()) < 60);
      const last = await card(page, 'Sala 2998').boundingBox();
      const viewport = page.viewportSize();
      assert.ok(last && last.y + last.height <= viewport.height && last.y >= 0, 'the last card is in view');
      await shot(page, 'room-browser-3000');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
    }
  });
});
