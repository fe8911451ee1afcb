// What the browser suites share: the built interface on a loopback server,
// Chromium with a fresh profile, room servers, screenshots.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { startStaticServer } from './static-server.mjs';
import { waitFor } from '../../../e2e/shared/wait.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const UI = path.resolve(here, '../..');
export const ROOT = path.resolve(UI, '..');
export const DIST = path.join(UI, 'dist');
export const ARTIFACTS = process.env.VELMORA_BROWSER_ARTIFACTS ?? path.join(ROOT, 'build/test-results/browser');
mkdirSync(ARTIFACTS, { recursive: true });

export const WIDE = { width: 1280, height: 800 };
export const NARROW = { width: 390, height: 844 };

// Flags that keep Chromium quiet on a closed network; benchmarks use them too.
export const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** The interface's origin: the runner's server, or one of our own when a file runs alone. */
export async function interfaceOrigin() {
  if (process.env.VELMORA_E2E_ORIGIN) return { origin: process.env.VELMORA_E2E_ORIGIN, close: async () => {} };
  return startStaticServer(DIST);
}

/** Chromium with a fresh profile; close() removes the profile. */
export async function launch() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.VELMORA_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: WIDE,
    // The interface follows the browser's languages: the suites read the program's own Spanish.
    locale: 'es-ES',
  });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/**
 * The interface's origin and a browser for the tests of the enclosing
 * describe block: started before them, closed after. Read `site` and
 * `browser` from the returned object inside the tests.
 */
export function siteAndBrowser() {
  const env = { site: null, browser: null };
  before(async () => {
    env.site = await interfaceOrigin();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.site?.close();
  });
  return env;
}

/** A page that records console errors and uncaught exceptions. */
export async function newPage(context, { viewport = WIDE, preferences } = {}) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  page.problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') page.problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => page.problems.push(`exception: ${e.message}`));
  // Stored before any script of the page runs, as a later start would find
  // them; once per tab, so a reload sees what the page itself stored. A new tab
  // starts with no remembered rooms: the pages of one file share a profile, and
  // rooms an earlier test joined (whose servers may be gone) would be joined again.
  await page.addInitScript((state) => {
    if (sessionStorage.getItem('velmora-e2e-seeded')) return;
    sessionStorage.setItem('velmora-e2e-seeded', '1');
    localStorage.removeItem('open-rooms');
    if (state) localStorage.setItem('preferences', JSON.stringify({ state, version: 1 }));
  }, preferences ?? null);
  return page;
}

/** Waits until the frame (or the home page) is on screen and two frames have been drawn. */
export async function settled(page) {
  await page.waitForSelector('[data-testid="app-frame"]');
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

export async function shot(page, name) {
  const file = path.join(ARTIFACTS, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

export { waitFor };

/**
 * A returning user's stored preferences: a name, an identity and the first run
 * behind them, plus the given fields. Every other field is left out, so the
 * store reads back its own defaults for it (it merges a stored form over its
 * defaults field by field), and no copy of those defaults lives here to drift.
 */
export function storedPreferences(fields = {}) {
  return {
    username: 'probador',
    guid: '0123456789ABCDEF0123456789ABCDEF',
    isFirstTime: false,
    ...fields,
  };
}

/** Joins the test room `server` runs, under `name`, and puts it on screen (as choosing it in "Mis Salas" does). */
export function joinAndShowRoom(page, server, name) {
  return page.evaluate(
    ({ id, port, name }) => {
      const a = window.__velmoraAutomation;
      a.joinChatroom({ id, name, ip: '127.0.0.1', port });
      a.stores.openChatroomsStore.getState().setCurrentChatroomId(id);
      history.pushState(null, '', '/chats/chatroom');
      dispatchEvent(new PopStateEvent('popstate'));
    },
    { id: `127.0.0.1:${server.port}`, port: server.port, name },
  );
}
