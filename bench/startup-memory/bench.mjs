// Start-up to first paint and memory: the desktop program (WebKitGTK) against
// Chromium showing the same ui/dist from a loopback static server. Both show
// a window on the same Xvfb display. Start-up: wall clock from the launch
// request to the home page's first contentful paint (performance.timeOrigin +
// its startTime). Memory: RSS and PSS summed over each program's whole process
// tree (host or browser process plus its web, network and GPU processes),
// after every route has been opened once inside the loaded interface.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { BINARY, Driver } from '../../e2e/desktop/lib/harness.mjs';
import { startStaticServer } from '../../ui/e2e/lib/static-server.mjs';
import { findRoot, median, memoryKiB, programRoot, subtree } from '../lib/measure.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(path.join(ROOT, 'ui/package.json'))('playwright-core');
const { Builder } = createRequire(path.join(ROOT, 'e2e/desktop/package.json'))('selenium-webdriver');
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const ROUTES = ['/chatrooms', '/chats', '/chats/chatroom', '/settings', '/no-such-page', '/'];

// --- the same steps in both programs -------------------------------------
const FCP_SCRIPT = `
  const e = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
  return e && document.querySelector('[data-testid="home-page"]') ? performance.timeOrigin + e.startTime : null;`;

const OPEN_EVERY_PAGE = `
  const [routes, done] = arguments;
  (async () => {
    for (const r of routes) {
      history.pushState(null, '', r);
      await new Promise((ok) => setTimeout(ok, 400));
      await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
    }
    done(performance.getEntriesByType('navigation').length);
  })();`;

async function poll(fn, what, timeout = 30_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

const settle = (ms) => new Promise((r) => setTimeout(r, ms));

async function desktopRound(driver) {
  const capabilities = { browserName: 'velmora', 'webkitgtk:browserOptions': { binary: BINARY, args: ['--automation'] } };
  const t0 = Date.now();
  const page = await new Builder().usingServer(driver.url).withCapabilities(capabilities).build();
  try {
    const fcp = await poll(() => page.executeScript(FCP_SCRIPT), 'the desktop first paint');
    await page.manage().setTimeouts({ script: 60_000 });
    const navigations = await page.executeAsyncScript(OPEN_EVERY_PAGE, ROUTES);
    await settle(2000);
    const root = programRoot(BINARY);
    if (!root) throw new Error('program process not found');
    return { startMs: fcp - t0, navigations, ...memoryKiB(subtree(root)) };
  } finally {
    await page.quit().catch(() => {});
  }
}

async function chromiumRound(origin) {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'velmora-bench-chromium-'));
  const t0 = Date.now();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: false,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--window-size=800,600', `--app=${origin}/`],
    viewport: null,
  });
  try {
    const page = await poll(async () => context.pages().find((p) => p.url().startsWith(origin)), 'the Chromium window');
    const fcp = await poll(() => page.evaluate(`(() => {${FCP_SCRIPT}})()`), 'the Chromium first paint');
    const navigations = await page.evaluate(async (routes) => {
      for (const r of routes) {
        history.pushState(null, '', r);
        await new Promise((ok) => setTimeout(ok, 400));
        await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
      }
      return performance.getEntriesByType('navigation').length;
    }, ROUTES);
    await settle(2000);
    const root = findRoot((p) => p.cmdline.includes(`--user-data-dir=${profile}`) && !p.cmdline.includes('--type='));
    if (!root) throw new Error('Chromium browser process not found');
    return { startMs: fcp - t0, navigations, ...memoryKiB(subtree(root)) };
  } finally {
    await context.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

const mib = (kib) => (kib / 1024).toFixed(0);

const site = await startStaticServer(path.join(ROOT, 'ui/dist'));
const driver = await Driver.start();
const desktop = [];
const browser = [];
try {
  for (let round = 1; round <= ROUNDS; round++) {
    const d = await desktopRound(driver);
    const c = await chromiumRound(site.origin);
    if (d.navigations !== 1 || c.navigations !== 1) throw new Error('a page change reloaded the interface');
    desktop.push(d);
    browser.push(c);
    console.log(
      `round ${round}: desktop ${d.startMs.toFixed(0)} ms, RSS ${mib(d.rss)} MiB, PSS ${mib(d.pss)} MiB (${d.processes} processes)` +
        ` | Chromium ${c.startMs.toFixed(0)} ms, RSS ${mib(c.rss)} MiB, PSS ${mib(c.pss)} MiB (${c.processes} processes)`,
    );
  }
} finally {
  await driver.stop();
  await site.close();
}

const d = { start: median(desktop.map((r) => r.startMs)), rss: median(desktop.map((r) => r.rss)), pss: median(desktop.map((r) => r.pss)) };
const c = { start: median(browser.map((r) => r.startMs)), rss: median(browser.map((r) => r.rss)), pss: median(browser.map((r) => r.pss)) };
console.log(`medians over ${ROUNDS} rounds`);
console.log(`start-up to first paint: desktop ${d.start.toFixed(0)} ms, Chromium ${c.start.toFixed(0)} ms, ratio desktop/Chromium ${(d.start / c.start).toFixed(2)} (goal <= 0.70)`);
console.log(`resident memory (RSS):   desktop ${mib(d.rss)} MiB, Chromium ${mib(c.rss)} MiB, ratio ${(d.rss / c.rss).toFixed(2)}`);
console.log(`proportional memory (PSS): desktop ${mib(d.pss)} MiB, Chromium ${mib(c.pss)} MiB, ratio ${(d.pss / c.pss).toFixed(2)} (goal <= 0.70)`);
