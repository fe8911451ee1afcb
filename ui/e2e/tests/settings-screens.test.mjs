// The settings page as a person sees it: wide and narrow windows, light and
// dark schemes, with a magic avatar and a styled pre-text; the pictures are
// kept in the test results.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { NARROW, settled, shot, waitFor, WIDE } from '../lib/harness.mjs';
import { fromUs, twoRoomsFixture } from '../lib/two-rooms.mjs';

describe('the settings page on screen', () => {
  const f = twoRoomsFixture();
  let page;

  for (const scheme of ['light', 'dark']) {
    test(`screenshots, ${scheme}: wide and narrow`, async () => {
      for (const [width, viewport] of [
        ['wide', WIDE],
        ['narrow', NARROW],
      ]) {
        page = await f.openWithRooms(
          {
            enableDarkMode: scheme === 'dark',
            appTheme: scheme === 'dark' ? 'purple' : 'orange',
            enablePretext: true,
            personalMessage: 'velmora web v0.1.11',
            pretext: { fg: '#FFD700', bg: '#4B0082', bold: true, italic: false, underline: false },
          },
          viewport,
        );
        await page.getByRole('button', { name: '🎲 Generar Avatar Mágico' }).click();
        await waitFor(() => fromUs(f.watchers[0], 'AVATAR')[0], { what: 'the magic avatar' });
        // The pointer off the cards, so they show their resting colours.
        await page.mouse.move(0, viewport.height / 2);
        await settled(page);
        const header = await page.locator('[data-testid="settings-page"] header').boundingBox();
        assert.equal(header.y, 0);
        const hasOwnToggle = (await page.locator('[data-testid="settings-page"] [data-testid="dark-mode-toggle"]').count()) === 1;
        assert.equal(hasOwnToggle, width === 'wide', 'the page shows its own toggle in wide windows only');
        await shot(page, `settings-${width}-${scheme}`);
        if (width === 'narrow') {
          // One column: scroll to the message appearance card at the end.
          await page.getByTestId('message-appearance-card').scrollIntoViewIfNeeded();
          await settled(page);
          const sticky = await page.locator('[data-testid="settings-page"] header').boundingBox();
          assert.equal(sticky.y, 0, 'the header stays at the top while the page scrolls');
          await shot(page, `settings-${width}-${scheme}-end`);
        } else {
          const [left, right] = await Promise.all(['profile-card', 'message-appearance-card'].map((id) => page.getByTestId(id).boundingBox()));
          assert.ok(right.x > left.x + left.width, 'message appearance stands right of the other cards');
        }
        await f.closePage();
      }
    });
  }
});
