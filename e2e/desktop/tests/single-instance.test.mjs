// One program per session: a second start shows the running window instead
// of opening another one on the same profile. Runs under WebDriver stay
// independent of it.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { BINARY, Driver, waitFor } from '../lib/harness.mjs';

const run = promisify(execFile);

async function visibleWindows() {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^(\\([0-9]+\\) )?Velmora$']);
    return stdout.trim().split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

test('a second start presents the first window and ends; automation runs stay independent', async () => {
  const first = spawn(BINARY, [], { stdio: 'ignore' });
  try {
    const [window] = await waitFor(async () => {
      const found = await visibleWindows();
      return found.length ? found : null;
    }, { what: 'the first window', timeout: 30_000 });
    const { stdout: wmClass } = await run('xprop', ['-id', window, 'WM_CLASS']);
    assert.match(wmClass, /"app\.velmora\.Velmora", "app\.velmora\.Velmora"/);

    // Hide it behind GTK's back: only a present() of the running program shows it again.
    await run('xdotool', ['windowunmap', window]);
    await waitFor(async () => (await visibleWindows()).length === 0, { what: 'the window hidden' });

    const second = spawn(BINARY, [], { stdio: 'ignore' });
    const [code] = await Promise.race([
      once(second, 'exit'),
      new Promise((_, reject) => setTimeout(() => reject(new Error('the second start did not end')), 30_000)),
    ]);
    assert.equal(code, 0);
    await waitFor(async () => (await visibleWindows()).includes(window), { what: 'the first window shown again', timeout: 15_000 });
    assert.deepEqual(await visibleWindows(), [window], 'still one window');
    assert.equal(first.exitCode, null, 'the first program runs on');

    // A WebDriver run starts a program of its own beside the running one.
    const driver = await Driver.start();
    try {
      const page = await driver.session();
      assert.equal(await page.executeScript('return typeof window.velmora'), 'object');
      assert.equal((await visibleWindows()).length, 2);
      await page.quit();
    } finally {
      await driver.stop();
    }
    assert.equal(first.exitCode, null);
  } finally {
    first.kill('SIGTERM');
    await Promise.race([once(first, 'exit'), new Promise((r) => setTimeout(r, 5000))]);
  }
});
