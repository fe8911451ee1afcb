#!/usr/bin/env node
// Chat rendering in Chromium: parse and first-render 150 formatted messages
// with the room's message list against the same 150 texts as plain text nodes
// in the same chat font (and, for reference, in the page's default font),
// and the time to add one message as the list fills up to its 150 cap.
// Both kinds are measured alternately in one run, in one page; the ratios are
// what the figures are judged by (goal: first render at most 3x plain, adding
// one message flat as the list fills).
//   node bench/chat-render/run.mjs     (env: ROUNDS, REPEATS, VELMORA_CHROMIUM)
// Builds bench/chat-render/page.tsx with the interface's Vite and serves it on
// 127.0.0.1; needs ui/node_modules (npm ci in ui) and Chromium.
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
const playwright = await load('playwright-core');
const chromium = playwright.chromium ?? playwright.default.chromium;
const { CHROMIUM_FLAGS } = await import(pathToFileURL(path.join(uiRoot, 'e2e/lib/harness.mjs')).href);
const { startStaticServer } = await import(pathToFileURL(path.join(uiRoot, 'e2e/lib/static-server.mjs')).href);

const ROUNDS = Number(process.env.ROUNDS ?? 15);
const REPEATS = Number(process.env.REPEATS ?? 30);
const SIZES = [1, 50, 100, 149, 150];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const f = (ms) => `${ms.toFixed(3)} ms`;

const outDir = await mkdtemp(path.join(os.tmpdir(), 'velmora-chat-render-'));
let server;
let browser;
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
  const { origin } = server;
  browser = await chromium.launch({ executablePath: process.env.VELMORA_CHROMIUM ?? '/usr/bin/chromium', headless: true, args: CHROMIUM_FLAGS });
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => document.title === 'ready');

  // Warm-up: JIT, the parser's tables, emoticon pictures in the cache.
  await page.evaluate(() => {
    for (let i = 0; i < 3; i++) {
      window.chatRenderBench.firstRender('rich', 150);
      window.chatRenderBench.firstRender('plain', 150);
    }
  });

  const first = { rich: [], plain: [], 'plain-page-font': [] };
  for (let r = 0; r < ROUNDS; r++) {
    for (const kind of r % 2 ? ['rich', 'plain', 'plain-page-font'] : ['plain-page-font', 'plain', 'rich']) {
      first[kind].push(await page.evaluate((k) => window.chatRenderBench.firstRender(k, 150), kind));
    }
  }
  const parse = [];
  const script = { items: [], plain: [] };
  for (let r = 0; r < ROUNDS; r++) {
    parse.push(await page.evaluate(() => window.chatRenderBench.parseOnly(150)));
    for (const kind of ['plain', 'items']) script[kind].push(await page.evaluate((k) => window.chatRenderBench.renderNoLayout(k, 150), kind));
  }
  const add = {};
  for (const kind of ['plain', 'rich']) {
    add[kind] = {};
    for (const size of SIZES) add[kind][size] = median(await page.evaluate(([k, s, n]) => window.chatRenderBench.addOne(k, s, n), [kind, size, REPEATS]));
  }
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);

  const richFirst = median(first.rich);
  const plainFirst = median(first.plain);
  console.log(`chat-render (Chromium, ${ROUNDS} rounds of 150 messages, medians)`);
  console.log(`  first render, formatted list : ${f(richFirst)}`);
  const pageFontFirst = median(first['plain-page-font']);
  console.log(`  first render, plain text     : ${f(plainFirst)}  (in the chat font the lines use)`);
  console.log(`  ratio formatted/plain        : ${(richFirst / plainFirst).toFixed(2)}x  (goal <= 3x)`);
  console.log(`  plain text in the page's default font instead: ${f(pageFontFirst)}, ratio ${(richFirst / pageFontFirst).toFixed(2)}x`);
  console.log(`  of which parsing 150 texts   : ${f(median(parse))}`);
  console.log(`  React commit, no layout      : formatted items ${f(median(script.items))}, plain ${f(median(script.plain))}`);
  console.log(`  add one message (median of ${REPEATS}), by list size before adding:`);
  for (const size of SIZES) {
    console.log(`    ${String(size).padStart(3)}${size === 150 ? ' (full, oldest trimmed)' : '                      '}  formatted ${f(add.rich[size])}   plain ${f(add.plain[size])}`);
  }
  const flat = add.rich[150] / add.rich[1];
  console.log(`  add one, full list / list of 1 (formatted): ${flat.toFixed(2)}x  (goal: flat)`);
  console.log(`  add one, full list, formatted/plain      : ${(add.rich[150] / add.plain[150]).toFixed(2)}x`);
  status = 0;
} finally {
  await browser?.close();
  await server?.close();
  await rm(outDir, { recursive: true, force: true });
}
process.exit(status);
