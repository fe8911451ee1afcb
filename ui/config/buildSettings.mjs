// The settings fixed when the program is built: the built-in discovery seeds,
// the room-list service, the Giphy key and the public web site's address.
// CMake checks them at configure time by running this file, and the interface
// build (vite.config.ts) compiles the checked values in and writes the site's
// address into the start document and the crawler files (config/siteFiles.ts).
// Plain JavaScript so that node runs it without a compiler.
//
//   node config/buildSettings.mjs [--seeds S] [--roomlist-url U] [--giphy-key K] [--site-url U] [--out FILE]
//
// prints the checked settings as JSON (or writes them to FILE, only when they
// changed, so that an unchanged setting does not rebuild the interface), or
// names the faulty value on standard error and exits 1.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { isDottedIPv4, isSeed } from './seedForm.mjs';

/** The demo rooms' announcers (`./run.sh demo`): a build never probes a host it was not told about. */
export const DEFAULT_SEEDS = Object.freeze(['127.0.0.1:54321', '127.0.0.1:54322']);

/** The path of the room list on the service. */
export const ROOM_LIST_PATH = '/api/v1/rooms';

export { isSeed };

export class BuildSettingError extends Error {
  name = 'BuildSettingError';
}

/**
 * VELMORA_SEEDS: addresses separated by commas or blanks. Empty gives the
 * default list; a repeated address is kept once.
 */
export function parseSeeds(text = '') {
  const items = text.split(/[\s,]+/).filter((s) => s !== '');
  if (items.length === 0) return [...DEFAULT_SEEDS];
  const seeds = [];
  for (const item of items) {
    if (!isSeed(item)) {
      throw new BuildSettingError(
        `VELMORA_SEEDS: "${item}" is not a seed; write IPv4:port (four numbers 0-255 joined by dots, a port 1-65535), separated by commas`,
      );
    }
    if (!seeds.includes(item)) seeds.push(item);
  }
  return seeds;
}

function isLoopbackHost(hostname) {
  if (hostname === 'localhost' || hostname === '[::1]') return true;
  return isDottedIPv4(hostname) && hostname.startsWith('127.');
}

/**
 * An address setting: `check(url, fail)` adds the setting's own rules to the
 * shared ones (an absolute address without user, password, query or
 * fragment). Returns null for an empty value; `fail` throws naming the setting.
 */
function addressSetting(name, text, example, check) {
  const raw = text.trim();
  if (raw === '') return null;
  const fail = (why) => {
    throw new BuildSettingError(`${name}: "${raw}" ${why}`);
  };
  let url;
  try {
    url = new URL(raw);
  } catch {
    fail(`is not an address (write e.g. ${example})`);
  }
  check(url, fail);
  if (url.username || url.password) fail('must not carry a user name or password');
  if (url.search || url.hash || raw.includes('?') || raw.includes('#')) fail('must not carry a query or fragment');
  return url;
}

/**
 * VELMORA_ROOMLIST_URL: the service's address; the list is asked for at
 * /api/v1/rooms under it (an address that already ends so is taken as it is).
 * Empty: no service. Only https, except plain http to this machine (tests).
 * Returns the address to fetch.
 */
export function checkRoomListUrl(text = '') {
  const url = addressSetting('VELMORA_ROOMLIST_URL', text, 'https://rooms.example.org', (url, fail) => {
    if (url.protocol !== 'https:' && !(url.protocol === 'http:' && isLoopbackHost(url.hostname))) {
      fail('must use https (plain http only to 127.0.0.0/8, ::1 or localhost)');
    }
  });
  if (!url) return '';
  const base = url.pathname.replace(/\/+$/, '');
  url.pathname = base.endsWith(ROOM_LIST_PATH) ? base : base + ROOM_LIST_PATH;
  return url.href;
}

/** VELMORA_GIPHY_KEY: empty (no GIF search) or the service's key, letters and digits. */
export function checkGiphyKey(text = '') {
  const key = text.trim();
  if (key !== '' && !/^[A-Za-z0-9_-]{1,128}$/.test(key)) {
    throw new BuildSettingError('VELMORA_GIPHY_KEY: a key holds only letters, digits, "-" and "_" (at most 128)');
  }
  return key;
}

/**
 * VELMORA_SITE_URL: the public web site serving the built interface, named
 * by the crawler files and the social card. An origin only (the pages live
 * at its root), http or https. Empty: no site, and no absolute address is
 * written. Returns the origin followed by "/".
 */
export function checkSiteUrl(text = '') {
  const url = addressSetting('VELMORA_SITE_URL', text, 'https://chat.example.org', (url, fail) => {
    if (url.protocol !== 'https:' && url.protocol !== 'http:') fail('must use https or http');
    if (url.pathname !== '/') fail('must be the site itself, without a path (the pages live at its root)');
  });
  return url ? `${url.origin}/` : '';
}

/** All four, checked. Missing values take their defaults. */
export function buildSettings({ seeds = '', roomListUrl = '', giphyKey = '', siteUrl = '' } = {}) {
  return {
    seeds: parseSeeds(seeds),
    roomListUrl: checkRoomListUrl(roomListUrl),
    giphyKey: checkGiphyKey(giphyKey),
    siteUrl: checkSiteUrl(siteUrl),
  };
}

/**
 * What the interface build compiles in: the file CMake wrote when it names
 * one (VELMORA_BUILD_SETTINGS_FILE), else the environment's VELMORA_* values
 * (a plain `npm run build` with none set gets the defaults).
 */
export function settingsForInterfaceBuild(env = process.env) {
  const file = env.VELMORA_BUILD_SETTINGS_FILE;
  if (file) {
    const stored = JSON.parse(readFileSync(file, 'utf8'));
    return buildSettings({ seeds: stored.seeds.join(','), roomListUrl: stored.roomListUrl, giphyKey: stored.giphyKey, siteUrl: stored.siteUrl });
  }
  return buildSettings({
    seeds: env.VELMORA_SEEDS,
    roomListUrl: env.VELMORA_ROOMLIST_URL,
    giphyKey: env.VELMORA_GIPHY_KEY,
    siteUrl: env.VELMORA_SITE_URL,
  });
}

function main() {
  const { values } = parseArgs({
    options: {
      seeds: { type: 'string', default: '' },
      'roomlist-url': { type: 'string', default: '' },
      'giphy-key': { type: 'string', default: '' },
      'site-url': { type: 'string', default: '' },
      out: { type: 'string' },
    },
  });
  let settings;
  try {
    settings = buildSettings({
      seeds: values.seeds,
      roomListUrl: values['roomlist-url'],
      giphyKey: values['giphy-key'],
      siteUrl: values['site-url'],
    });
  } catch (error) {
    if (!(error instanceof BuildSettingError)) throw error;
    process.stderr.write(`${error.message}\n`);
    process.exit(1);
  }
  const json = `${JSON.stringify(settings, null, 2)}\n`;
  if (!values.out) {
    process.stdout.write(json);
    return;
  }
  if (existsSync(values.out) && readFileSync(values.out, 'utf8') === json) return;
  writeFileSync(values.out, json);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) main();
