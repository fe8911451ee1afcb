// The settings page in the real program: what the user changes there is kept
// in the profile and is there again after the program is quit and started.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { ARTIFACTS, Driver, screenshot, settle, waitFor } from '../lib/harness.mjs';

const sha1 = (text) => createHash('sha1').update(text, 'utf8').digest('hex');

async function openSettings(page) {
  await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
  await page.executeScript(`history.pushState(null, '', '/settings'); dispatchEvent(new PopStateEvent('popstate'));`);
  await waitFor(async () => (await page.findElements(By.css('[data-testid="settings-page"]'))).length === 1, { what: 'the settings page' });
}

// Type and size of the stored avatar as the page's <img> decodes it (null until loaded).
const avatarSize = `const img = document.querySelector('[data-testid="profile-avatar"] img');
  if (!img || !img.complete || !img.naturalWidth) return null;
  return { type: img.src.slice(5, img.src.indexOf(';')), width: img.naturalWidth, height: img.naturalHeight };`;

// Draws a 1600 × 1200 PNG in the page and hands it to the hidden file chooser.
const choosePhoto = `const c = document.createElement('canvas');
  c.width = 1600;
  c.height = 1200;
  const ctx = c.getContext('2d');
  ctx.fillStyle = '#3080ff';
  ctx.fillRect(0, 0, 1600, 1200);
  ctx.fillStyle = '#fe6e00';
  ctx.fillRect(400, 300, 800, 600);
  c.toBlob((blob) => {
    const input = document.querySelector('[data-testid="avatar-file"]');
    const files = new DataTransfer();
    files.items.add(new File([blob], 'foto.png', { type: 'image/png' }));
    input.files = files.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, 'image/png');
  return true;`;

describe('settings in the real program', () => {
  test('a switch and the nickname changed on the page survive a restart', async () => {
    const driver = await Driver.start();
    try {
      const first = await driver.session();
      try {
        await openSettings(first);
        const buzzes = await first.findElement(By.css('[role="switch"][data-testid="switch-enableBuzzes"]'));
        assert.equal(await buzzes.getAttribute('aria-checked'), 'true');
        await buzzes.click();
        await waitFor(async () => (await buzzes.getAttribute('aria-checked')) === 'false', { what: 'the switch to turn off' });

        const nickname = await first.findElement(By.css('[data-testid="nickname-input"]'));
        // Select what the first run invented and type over it, as a person would.
        await nickname.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
        await nickname.sendKeys('Persistente ñ');
        await waitFor(async () => (await nickname.getAttribute('value')) === 'Persistente ñ', { what: 'the typed nickname' });

        // The web view's own canvas: the magic avatar becomes a 300 px PNG,
        // and a 1600 × 1200 photo a JPEG of 800 × 600.
        await first.findElement(By.css('[data-testid="magic-avatar"]')).click();
        const magic = await waitFor(() => first.executeScript(avatarSize), { what: 'the magic avatar', timeout: 20_000 });
        assert.deepEqual(magic, { type: 'image/png', width: 300, height: 300 });
        await first.executeScript(choosePhoto);
        const photo = await waitFor(
          async () => {
            const size = await first.executeScript(avatarSize);
            return size?.type === 'image/jpeg' ? size : null;
          },
          { what: 'the own photo', timeout: 20_000 },
        );
        assert.deepEqual(photo, { type: 'image/jpeg', width: 800, height: 600 });

        // The pointer off the cards, so they show their resting colours.
        await first.actions().move({ x: 0, y: 300 }).perform();
        await settle(first);
        await writeFile(path.join(ARTIFACTS, 'settings.png'), await screenshot(first), 'base64');
        // WebKit commits local storage shortly after a write.
        await new Promise((r) => setTimeout(r, 1500));
      } finally {
        await first.quit();
      }

      const second = await driver.session();
      try {
        await openSettings(second);
        const kept = await second.executeScript(
          'const s = window.__velmoraAutomation.stores.preferences.getState(); return { username: s.username, userId: s.userId, enableBuzzes: s.enableBuzzes };',
        );
        assert.deepEqual(kept, { username: 'Persistente ñ', userId: sha1('Persistente ñ'), enableBuzzes: false });
        assert.deepEqual(await waitFor(() => second.executeScript(avatarSize), { what: 'the kept photo' }), { type: 'image/jpeg', width: 800, height: 600 });
        assert.equal(await second.findElement(By.css('[data-testid="nickname-input"]')).getAttribute('value'), 'Persistente ñ');
        assert.equal(await second.findElement(By.css('[data-testid="switch-enableBuzzes"]')).getAttribute('aria-checked'), 'false');
      } finally {
        await second.quit();
      }
    } finally {
      await driver.stop();
    }
  });
});
