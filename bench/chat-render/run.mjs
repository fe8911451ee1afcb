#!/usr/bin/env node
// Chat rendering in both engines the interface meets: Chromium, and WebKitGTK
// as the program's own web view. The same built page (page.tsx) parses and
// first-renders 150 formatted messages with the room's message list (which
// draws only the messages near its view) and as 150 items drawn without the
// list (what formatting costs per line), against the same 150 texts as plain
// text nodes in the same chat font (and, for reference, in the page's default
// font), and times adding one message as the list fills up to its 150 cap. The kinds are measured alternately, and the
// engines round by round, in one run; the ratios are what the figures are
// judged by (goal: first render of the formatted list at most 1.5x plain text
// in each engine, adding one message flat as the list fills).
//   bench/chat-render/run.sh   (env: ROUNDS, REPEATS, ENGINES=chromium,webkit,
//                               VELMORA_CHROMIUM, VELMORA_BINARY)
// Builds page.tsx with the interface's Vite and serves it on 127.0.0.1.
// Chromium loads it headless; in WebKitGTK the real program (build/velmora,
// started under WebKitWebDriver by run.sh's Xvfb) loads it in a frame of its
// window, so it is laid out by the program's web view with the program's own
// engine settings. Needs ui/node_modules, e2e/desktop/node_modules, Chromium.
import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiRoot = path.resolve(here, '../../ui');
const require = createRequire(path.join(uiRoot, 'package.json'));
const load = async (name) => import(pathToFileURL(require.resolve(name)).href);
const { build } = await load('vite');
const react = (await load('@vitejs/plugin-react')).default;
const tailwindcss = (await load('@tailwindcss/vite')).default;
const { CHROMIUM_FLAGS } = await import(pathToFileURL(path.join(uiRoot, 'e2e/lib/harness.mjs')).href);
const { startStaticServer } = await import(pathToFileURL(path.join(uiRoot, 'e2e/lib/static-server.mjs')).href);

const ROUNDS = Number(process.env.ROUNDS ?? 15);
const REPEATS = Number(process.env.REPEATS ?? 30);
const ENGINES = (process.env.ENGINES ?? 'chromium,webkit').split(',').filter(Boolean);
const SIZES = [1, 50, 100, 149, 150];
// Renders averaged into one figure: WebKit's clock ticks once a millisecond.
const PER_FIGURE = Number(process.env.RENDERS ?? 4);
const WARM_UP = 20;
const NAMES = { chromium: 'Chromium', webkit: 'WebKitGTK' };

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const f = (ms) => `${ms.toFixed(2)} ms`;

/** Chromium, headless, with the page as its top document. */
async function openChromium(origin) {
  const playwright = await load('playwright-core');
  const chromium = playwright.chromium ?? playwright.default.chromium;
  const browser = await chromium.launch({ executablePath: process.env.VELMORA_CHROMIUM ?? '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => document.title === 'ready');
  return {
    call: (fn, ...args) => page.evaluate(([fn, args]) => window.chatRenderBench[fn](...args), [fn, args]),
    problems: () => problems,
    close: () => browser.close(),
  };
}

/**
 * The program's web view: the program under WebKitWebDriver, the page in a
 * frame over its window (loopback frames are allowed under automation).
 */
async function openWebKit(origin) {
  if (!process.env.DISPLAY) throw new Error('WebKitGTK needs a display: run bench/chat-render/run.sh');
  const { Driver, waitFor } = await import('../../e2e/desktop/lib/harness.mjs');
  const driver = await Driver.start();
  let session;
  try {
    session = await driver.session();
    await session.manage().setTimeouts({ script: 300_000 });
    await session.executeScript(
      `const f = document.createElement('iframe');
       f.id = 'chat-render-bench';
       f.style.cssText = 'position:fixed;left:0;top:0;width:1040px;height:720px;border:0;z-index:2147483647;background:#fff';
       f.src = arguments[0];
       document.body.append(f);`,
      `${origin}/`,
    );
    const frame = await waitFor(async () => (await session.findElements({ id: 'chat-render-bench' }))[0], { what: 'the frame' });
    await session.switchTo().frame(frame);
    await waitFor(() => session.executeScript('return document.title === "ready"'), { what: 'the bench page in the frame', timeout: 30_000 });
  } catch (error) {
    await session?.quit().catch(() => {});
    await driver.stop();
    throw error;
  }
  return {
    call: (fn, ...args) => session.executeScript('return window.chatRenderBench[arguments[0]](...arguments[1])', fn, args),
    problems: () => [],
    close: async () => {
      await session.quit().catch(() => {});
      await driver.stop();
    },
  };
}

const outDir = await mkdtemp(path.join(os.tmpdir(), 'velmora-chat-render-'));
let server;
const engines = {};
let status = 1;
try {
  await build({
    root: here,
    configFile: false,
    logLevel: 'warn',
    plugins: [react(), tailwindcss()],
    // The page lives outside ui/: take React from the interface's modules.
    resolve: {
      alias: [
        { find: /^react$/, replacement: path.join(uiRoot, 'node_modules/react/index.js') },
        { find: /^react\/(.*)$/, replacement: path.join(uiRoot, 'node_modules/react/$1') },
        { find: /^react-dom$/, replacement: path.join(uiRoot, 'node_modules/react-dom/index.js') },
        { find: /^react-dom\/(.*)$/, replacement: path.join(uiRoot, 'node_modules/react-dom/$1') },
      ],
      dedupe: ['react', 'react-dom', 'zustand'],
    },
    publicDir: path.join(uiRoot, 'public'),
    build: { outDir, emptyOutDir: true, target: 'es2022', minify: true },
  });
  server = await startStaticServer(outDir);
  for (const name of ENGINES) {
    if (name === 'chromium') engines[name] = await openChromium(server.origin);
    else if (name === 'webkit') engines[name] = await openWebKit(server.origin);
    else throw new Error(`unknown engine ${name} (chromium, webkit)`);
  }

  // Warm-up: the script engines' optimising tiers, the parser's tables,
  // emoticon pictures in the cache.
  for (const e of Object.values(engines)) {
    for (const kind of ['rich', 'items', 'plain', 'plain-page-font']) await e.call('firstRender', kind, 150, WARM_UP);
  }

  const figures = {};
  for (const name of ENGINES) {
    figures[name] = { drawn: {}, first: { rich: [], items: [], plain: [], 'plain-page-font': [] }, parse: [], script: { rich: [], items: [], plain: [] }, add: { plain: {}, rich: {} } };
  }
  for (let r = 0; r < ROUNDS; r++) {
    for (const name of r % 2 ? [...ENGINES].reverse() : ENGINES) {
      const e = engines[name];
      const first = figures[name].first;
      for (const kind of r % 2 ? ['rich', 'items', 'plain', 'plain-page-font'] : ['plain-page-font', 'plain', 'items', 'rich']) {
        first[kind].push(await e.call('firstRender', kind, 150, PER_FIGURE));
      }
      figures[name].parse.push(await e.call('parseOnly', 150, PER_FIGURE));
      for (const kind of ['plain', 'items', 'rich']) figures[name].script[kind].push(await e.call('renderNoLayout', kind, 150, PER_FIGURE));
    }
  }
  for (const name of ENGINES) {
    for (const kind of ['rich', 'items', 'plain']) figures[name].drawn[kind] = await engines[name].call('rowsDrawn', kind, 150);
    for (const kind of ['plain', 'rich']) {
      for (const size of SIZES) figures[name].add[kind][size] = median(await engines[name].call('addOne', kind, size, REPEATS, PER_FIGURE));
    }
    const problems = engines[name].problems();
    if (problems.length) throw new Error(`page errors in ${NAMES[name]}: ${problems.join('; ')}`);
  }

  const column = (label, value) => `  ${label.padEnd(52)}${ENGINES.map((n) => value(figures[n]).padStart(14)).join('')}`;
  console.log(`chat-render: 150 messages, medians of ${ROUNDS} rounds (each figure the mean of ${PER_FIGURE} renders), engines side by side`);
  console.log(`  ${''.padEnd(52)}${ENGINES.map((n) => NAMES[n].padStart(14)).join('')}`);
  console.log(column("first render, the room's list (rows near the view)", (x) => f(median(x.first.rich))));
  console.log(column('  messages it draws of the 150', (x) => String(x.drawn.rich)));
  console.log(column('first render, all 150 formatted items', (x) => f(median(x.first.items))));
  console.log(column('first render, plain text (chat font)', (x) => f(median(x.first.plain))));
  console.log(column('ratio list/plain', (x) => `${(median(x.first.rich) / median(x.first.plain)).toFixed(2)}x`));
  console.log(column('ratio all formatted items/plain', (x) => `${(median(x.first.items) / median(x.first.plain)).toFixed(2)}x`));
  console.log(column("plain text in the page's default font", (x) => f(median(x.first['plain-page-font']))));
  console.log(column('ratio list/plain in the default font', (x) => `${(median(x.first.rich) / median(x.first['plain-page-font'])).toFixed(2)}x`));
  console.log(column('parsing the 150 texts', (x) => f(median(x.parse))));
  // The list's own layout effect measures what it drew (to scroll to the newest, to fit its rows to the view).
  console.log(column("React commit, the room's list (with its measuring)", (x) => f(median(x.script.rich))));
  console.log(column('React commit without layout, all 150 items', (x) => f(median(x.script.items))));
  console.log(column('React commit without layout, plain', (x) => f(median(x.script.plain))));
  console.log(`  add one message (median of groups of ${PER_FIGURE}, ${REPEATS} adds), by list size before adding, formatted / plain:`);
  for (const size of SIZES) {
    const label = `${String(size).padStart(5)}${size === 150 ? ' (full, oldest trimmed)' : ''}`;
    console.log(column(label, (x) => `${x.add.rich[size].toFixed(2)}/${x.add.plain[size].toFixed(2)}`));
  }
  console.log(column('add one, full list / list of 1 (formatted)', (x) => `${(x.add.rich[150] / x.add.rich[1]).toFixed(2)}x`));
  for (const name of ENGINES) {
    const x = figures[name];
    const ratio = median(x.first.rich) / median(x.first.plain);
    const items = median(x.first.items) / median(x.first.plain);
    console.log(`  ${NAMES[name]}: first render of the room's list/plain ${ratio.toFixed(2)}x (goal <= 1.5x)`);
    console.log(`  ${NAMES[name]}: first render of all 150 formatted items/plain ${items.toFixed(2)}x (what formatting costs per line)`);
    console.log(`  ${NAMES[name]}: add one, full list / list of 1 ${(x.add.rich[150] / x.add.rich[1]).toFixed(2)}x (goal: flat)`);
  }
  status = 0;
} finally {
  for (const e of Object.values(engines)) await e.close().catch(() => {});
  await server?.close();
  await rm(outDir, { recursive: true, force: true });
}
process.exit(status);
