// The settings page in Chromium against two rooms of the room server: one
// that answers SERVER_INFO (product-aware) and one that does not. What the
// page changes must reach the first room and never the second.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { describe, test } from 'node:test';
import { shot, waitFor } from '../lib/harness.mjs';
import { fromUs, twoRoomsFixture } from '../lib/two-rooms.mjs';

const sha1 = (text) => createHash('sha1').update(text, 'utf8').digest('hex');

/** Width and height of a JPEG or PNG payload (Base64), read from its header. */
function pictureSize(base64) {
  const b = Buffer.from(base64, 'base64');
  if (b[0] === 0x89) return { type: 'png', width: b.readUInt32BE(16), height: b.readUInt32BE(20) };
  for (let at = 2; at + 9 < b.length;) {
    const marker = b[at + 1];
    if (marker >= 0xc0 && marker <= 0xc3) return { type: 'jpeg', height: b.readUInt16BE(at + 5), width: b.readUInt16BE(at + 7) };
    at += 2 + b.readUInt16BE(at + 2);
  }
  return null;
}

describe('the settings page', () => {
  const f = twoRoomsFixture();
  let page;

  test('a new nickname takes effect when the field is left, and each room logs in again under it', async () => {
    page = await f.openWithRooms();
    const field = page.getByRole('textbox', { name: 'Tu Nickname' });
    await field.fill('');
    await field.pressSequentially('Nube_Roja');
    await field.blur();
    // Preference writes are gathered (at most one per 500 ms): wait for the settled name's.
    const stored = await waitFor(
      async () => {
        const state = await page.evaluate(() => JSON.parse(localStorage.getItem('preferences')).state);
        return state.userId === sha1('Nube_Roja') ? state : null;
      },
      { what: 'the new nickname and its userId stored' },
    );
    assert.equal(stored.username, 'Nube_Roja');
    assert.equal(stored.userId, sha1('Nube_Roja'));

    // Both rooms, product-aware or not, see us log in again under the new name.
    for (const server of [f.aware, f.plain]) {
      await waitFor(() => server.room.users.has('Nube_Roja') && !server.room.users.has('probador'), {
        what: `${server.room.name} to know us by the new name`,
      });
    }
    const notices = await page.evaluate(() => {
      const { messages } = window.__velmoraAutomation.stores.publicChatStore.getState();
      return Object.values(messages).map((list) => list.filter((m) => m.text === 'Logging in again as Nube_Roja').length);
    });
    assert.deepEqual(notices, [1, 1]);
  });

  test('magic avatar, own photo, removal and personal message reach only the product-aware room', async () => {
    page = await f.openWithRooms();
    const [awareWatcher, plainWatcher] = f.watchers;

    await page.getByRole('button', { name: '🎲 Generar Avatar Mágico' }).click();
    const magic = await waitFor(() => fromUs(awareWatcher, 'AVATAR')[0], { what: 'the magic avatar in the aware room' });
    const magicSize = pictureSize(magic.fields[1]);
    assert.deepEqual(magicSize, { type: 'png', width: 300, height: 300 });
    const stored = await page.evaluate(() => window.__velmoraAutomation.stores.preferences.getState().avatar);
    assert.equal(stored, `data:image/png;base64,${magic.fields[1]}`);
    assert.ok(await page.getByRole('img', { name: 'Mi Avatar' }).isVisible());

    // A 1600 × 1200 PNG drawn by the browser itself, chosen through the hidden chooser.
    const png = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 1600;
      c.height = 1200;
      const ctx = c.getContext('2d');
      const g = ctx.createLinearGradient(0, 0, 1600, 1200);
      g.addColorStop(0, '#3080ff');
      g.addColorStop(1, '#fe6e00');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, 1600, 1200);
      return c.toDataURL('image/png').split(',')[1];
    });
    await page.getByTestId('avatar-file').setInputFiles({ name: 'vacaciones.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
    const photo = await waitFor(() => fromUs(awareWatcher, 'AVATAR')[1], { what: 'the own photo in the aware room' });
    assert.deepEqual(pictureSize(photo.fields[1]), { type: 'jpeg', width: 800, height: 600 });

    await page.getByRole('button', { name: 'Quitar' }).click();
    // The room turns "/default.png" into "no picture" when it passes it on.
    const removed = await waitFor(() => fromUs(awareWatcher, 'AVATAR')[2], { what: 'the removal in the aware room' });
    assert.equal(removed.fields[1], '');
    assert.equal(await page.getByTestId('profile-avatar').textContent(), 'PR');

    await page.getByRole('textbox', { name: 'Mensaje personal' }).fill('de vacaciones');
    const permsg = await waitFor(() => fromUs(awareWatcher, 'PERSMSG').find((p) => p.fields[1] === 'de vacaciones'), {
      what: 'the personal message in the aware room',
    });
    assert.ok(permsg);

    // Give the plain room every chance to have received something.
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(fromUs(plainWatcher, 'AVATAR'), []);
    assert.deepEqual(fromUs(plainWatcher, 'PERSMSG'), []);
    assert.equal(f.plain.room.users.get('probador').avatar, '');
  });

  test('the interface font changes the whole interface; controls work from the keyboard', async () => {
    page = await f.openWithRooms();
    await page.getByRole('button', { name: 'Dancing Script' }).click();
    const fonts = await page.evaluate(async () => {
      await document.fonts.ready;
      const family = (sel) => getComputedStyle(document.querySelector(sel)).fontFamily;
      return {
        frame: family('[data-testid="app-frame"]'),
        rail: family('[data-testid="main-rail"] a, [data-testid="main-rail"] button'),
        title: family('[data-testid="settings-page"] h1'),
        card: family('[data-testid="general-preferences-card"] p'),
        loaded: document.fonts.check('16px "Dancing Script"'),
      };
    });
    for (const where of ['frame', 'rail', 'title', 'card']) assert.match(fonts[where], /^"Dancing Script",.* cursive$/, where);
    assert.equal(fonts.loaded, true, 'the shipped font face is loaded');
    await shot(page, 'settings-font-dancing-script');

    // Tab to the first switch and flip it with Space; choose a size with Enter.
    const first = page.getByRole('switch', { name: 'Mensajes Privados' });
    await first.focus();
    await page.keyboard.press('Space');
    assert.equal(await first.getAttribute('aria-checked'), 'false');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-labelledby') && document.activeElement.role), 'switch');
    await page.getByRole('button', { name: 'Muy grande' }).focus();
    await page.keyboard.press('Enter');
    const prefs = await page.evaluate(() => window.__velmoraAutomation.stores.preferences.getState());
    assert.equal(prefs.enablePrivateMessages, false);
    assert.equal(prefs.fontSize, 20);
  });

  test("dark mode from the frame's toggle shows at once on the page", async () => {
    page = await f.openWithRooms();
    const look = () =>
      page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        card: getComputedStyle(document.querySelector('[data-testid="profile-card"]')).backgroundColor,
        title: getComputedStyle(document.querySelector('[data-testid="settings-page"] h1')).color,
      }));
    const before = await look();
    assert.equal(before.theme, 'light');
    await page.locator('[data-testid="main-rail"] [data-testid="dark-mode-toggle"]').click();
    const afterToggle = await look();
    assert.equal(afterToggle.theme, 'dark');
    assert.notEqual(afterToggle.card, before.card);
    assert.notEqual(afterToggle.title, before.title);
    // The page's own toggle (wide windows) says what it will do next.
    assert.equal(await page.locator('[data-testid="settings-page"] [data-testid="dark-mode-toggle"]').getAttribute('title'), 'Modo Claro');
  });
});
