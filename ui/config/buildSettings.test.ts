// @vitest-environment node
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, statSync, utimesSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  BuildSettingError,
  DEFAULT_SEEDS,
  buildSettings,
  checkGiphyKey,
  checkRoomListUrl,
  checkSiteUrl,
  parseSeeds,
  settingsForInterfaceBuild,
} from './buildSettings.mjs';

const SCRIPT = path.join(import.meta.dirname, 'buildSettings.mjs');

describe('VELMORA_SEEDS', () => {
  it.each([
    ['', DEFAULT_SEEDS],
    ['  ', DEFAULT_SEEDS],
    ['10.0.0.1:54321', ['10.0.0.1:54321']],
    ['10.0.0.1:1, 255.255.255.255:65535 0.0.0.0:80', ['10.0.0.1:1', '255.255.255.255:65535', '0.0.0.0:80']],
    ['10.0.0.1:5,10.0.0.1:5,,10.0.0.2:5', ['10.0.0.1:5', '10.0.0.2:5']],
  ])('%j gives %j', (text, seeds) => {
    expect(parseSeeds(text)).toEqual(seeds);
  });

  it.each(['10.0.0.1', '10.0.0.256:80', '10.0.0.1:0', '10.0.0.1:65536', 'example.org:80', '[::1]:80', '10.0.0.1:80;10.0.0.2:80', '1.2.3:4'])(
    'refuses %j and names it',
    (text) => {
      expect(() => parseSeeds(text)).toThrow(BuildSettingError);
      expect(() => parseSeeds(text)).toThrow(/VELMORA_SEEDS/);
    },
  );

  it('defaults to the demo rooms on loopback only', () => {
    expect(DEFAULT_SEEDS).toEqual(['127.0.0.1:54321', '127.0.0.1:54322']);
  });
});

describe('VELMORA_ROOMLIST_URL', () => {
  it.each([
    ['', ''],
    ['https://rooms.example.org', 'https://rooms.example.org/api/v1/rooms'],
    ['https://rooms.example.org/', 'https://rooms.example.org/api/v1/rooms'],
    ['https://example.org/ares/', 'https://example.org/ares/api/v1/rooms'],
    ['https://rooms.example.org/api/v1/rooms', 'https://rooms.example.org/api/v1/rooms'],
    ['http://127.0.0.1:8080', 'http://127.0.0.1:8080/api/v1/rooms'],
    ['http://127.1.2.3', 'http://127.1.2.3/api/v1/rooms'],
    ['http://[::1]:9000', 'http://[::1]:9000/api/v1/rooms'],
    ['http://localhost:9000', 'http://localhost:9000/api/v1/rooms'],
  ])('%j is fetched as %j', (text, url) => {
    expect(checkRoomListUrl(text)).toBe(url);
  });

  it.each([
    'rooms.example.org',
    'http://rooms.example.org',
    'http://128.0.0.1',
    'http://localhost.example.org',
    'ftp://127.0.0.1',
    'https://user:secret@rooms.example.org',
    'https://rooms.example.org/?token=1',
    'https://rooms.example.org/#x',
  ])('refuses %j', (text) => {
    expect(() => checkRoomListUrl(text)).toThrow(/VELMORA_ROOMLIST_URL/);
  });
});

describe('VELMORA_GIPHY_KEY', () => {
  it('takes letters and digits and refuses anything that could leave a query parameter', () => {
    expect(checkGiphyKey('')).toBe('');
    expect(checkGiphyKey(' aBc123_- ')).toBe('aBc123_-');
    for (const bad of ['a&b=c', 'key with blank', 'ñ', 'x'.repeat(129)]) expect(() => checkGiphyKey(bad)).toThrow(/VELMORA_GIPHY_KEY/);
  });
});

describe('VELMORA_SITE_URL', () => {
  it.each([
    ['', ''],
    ['  ', ''],
    ['https://chat.example.org', 'https://chat.example.org/'],
    ['https://Chat.Example.org:443/', 'https://chat.example.org/'],
    ['http://chat.example.org:8080', 'http://chat.example.org:8080/'],
  ])('%j is written as %j', (text, site) => {
    expect(checkSiteUrl(text)).toBe(site);
  });

  it.each([
    'chat.example.org',
    'ftp://chat.example.org',
    'javascript:alert(1)',
    'https://user:secret@chat.example.org',
    'https://chat.example.org/velmora/',
    'https://chat.example.org/?x=1',
    'https://chat.example.org/#top',
  ])('refuses %j', (text) => {
    expect(() => checkSiteUrl(text)).toThrow(/VELMORA_SITE_URL/);
  });
});

describe('from configure to the interface build', () => {
  it('fails with the faulty value on standard error', () => {
    const run = spawnSync(process.execPath, [SCRIPT, '--seeds=127.0.0.1:54321,10.0.0.300:1'], { encoding: 'utf8' });
    expect(run.status).toBe(1);
    expect(run.stderr.trim()).toMatch(/^VELMORA_SEEDS: "10.0.0.300:1" is not a seed/);
  });

  it('writes the checked settings, rewrites the file only when they change, and the interface build reads them', () => {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-settings-'));
    const out = path.join(dir, 'settings.json');
    const write = (...args: string[]) => execFileSync(process.execPath, [SCRIPT, ...args, `--out=${out}`]);
    write('--seeds=127.0.0.1:7000', '--roomlist-url=http://127.0.0.1:9');
    const past = new Date('2020-01-01T00:00:00Z');
    utimesSync(out, past, past);
    write('--seeds=127.0.0.1:7000', '--roomlist-url=http://127.0.0.1:9');
    expect(statSync(out).mtime).toEqual(past);
    write('--seeds=127.0.0.1:7001', '--site-url=https://chat.example.org');
    expect(JSON.parse(readFileSync(out, 'utf8'))).toEqual({
      seeds: ['127.0.0.1:7001'],
      roomListUrl: '',
      giphyKey: '',
      siteUrl: 'https://chat.example.org/',
    });

    expect(settingsForInterfaceBuild({ VELMORA_BUILD_SETTINGS_FILE: out, VELMORA_SEEDS: '10.0.0.1:1' })).toMatchObject({
      seeds: ['127.0.0.1:7001'],
      siteUrl: 'https://chat.example.org/',
    });
    expect(settingsForInterfaceBuild({ VELMORA_SEEDS: '10.0.0.1:1', VELMORA_GIPHY_KEY: 'k' })).toEqual({
      seeds: ['10.0.0.1:1'],
      roomListUrl: '',
      giphyKey: 'k',
      siteUrl: '',
    });
    expect(settingsForInterfaceBuild({})).toEqual(buildSettings());
  });
});
