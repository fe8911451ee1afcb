// The settings page in the real program: what the user changes there is kept
// in the profile and is there again after the program is quit and started.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { ARTIFACTS, Driver, settle, waitFor } from '../lib/harness.mjs';

const sha1 = (text) => createHash('sha1').update(text, 'utf8').digest('hex');

async function openSettings(page) {
  await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
  await page.executeScript(`history.pushState(null, '', '/settings'); dispatchEvent(new PopStateEvent('popstate'));`);
  await waitFor(async () => (await page.findElements(By.css('[data-testid="settings-page"]'))).length === 1, { what: 'the settings page' });
}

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
        await settle(first);
        await writeFile(path.join(ARTIFACTS, 'settings.png'), await first.takeScreenshot(), 'base64');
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
