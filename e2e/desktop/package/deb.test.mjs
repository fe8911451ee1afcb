// The Debian package as a user gets it: built by CPack from build/, its files
// and metadata checked, and the program unpacked from it (not installed)
// opened under Xvfb and driven through WebDriver.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { readlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { Driver, ROOT, invoke, waitFor } from '../lib/harness.mjs';

const run = promisify(execFile);
const APP_ID = 'app.velmora.Velmora';
const ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];

/** Key=value lines of the [Desktop Entry] group. */
function desktopEntry(text) {
  const entry = {};
  let inGroup = false;
  for (const line of text.split('\n')) {
    if (line.startsWith('[')) inGroup = line.trim() === '[Desktop Entry]';
    else if (inGroup && line.includes('=')) {
      const at = line.indexOf('=');
      entry[line.slice(0, at)] = line.slice(at + 1);
    }
  }
  return entry;
}

/** The version and date of each <release> of a metainfo file, in the file's order. */
function releases(metainfo) {
  return [...metainfo.matchAll(/<release\b([^>]*)>/g)].map(([, attributes]) =>
    Object.fromEntries([...attributes.matchAll(/([\w-]+)="([^"]*)"/g)].map(([, name, value]) => [name, value])),
  );
}

describe('the Debian package', () => {
  let deb;
  let unpacked;
  let files;
  let fields;

  before(async () => {
    const { stdout } = await run(path.join(ROOT, 'scripts/package'), { maxBuffer: 16 << 20 });
    deb = stdout.trim().split('\n').at(-1);
    unpacked = await mkdtemp(path.join(os.tmpdir(), 'velmora-deb-'));
    await run('dpkg-deb', ['-x', deb, unpacked]);
    const listing = await run('dpkg-deb', ['-c', deb]);
    // "drwxr-xr-x root/root 0 2026-… ./usr/bin/velmora" → "/usr/bin/velmora"
    files = listing.stdout.trim().split('\n').map((l) => l.slice(l.indexOf('./') + 1));
    const info = await run('dpkg-deb', ['-f', deb, 'Package', 'Version', 'Architecture', 'Depends']);
    fields = Object.fromEntries(info.stdout.trim().split('\n').map((l) => [l.slice(0, l.indexOf(':')), l.slice(l.indexOf(':') + 1).trim()]));
  });

  after(async () => {
    if (unpacked) await rm(unpacked, { recursive: true, force: true });
  });

  test('is named and described as a Debian package of this version', async () => {
    // The version's one source.
    const { version } = JSON.parse(await readFile(path.join(ROOT, 'ui/package.json'), 'utf8'));
    assert.equal(path.basename(deb), `velmora_${version}_amd64.deb`);
    assert.deepEqual([fields.Package, fields.Version, fields.Architecture], ['velmora', version, 'amd64']);
    const depends = fields.Depends.split(',').map((d) => d.trim().split(' ')[0]);
    // Computed from the program by dpkg-shlibdeps, and named for what it loads at run time.
    for (const name of ['libc6', 'libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libssl3', 'libbrotli1', 'libnotify4',
      'gstreamer1.0-plugins-base', 'gstreamer1.0-plugins-good', 'gstreamer1.0-plugins-bad', 'gstreamer1.0-libav', 'libgl1-mesa-dri',
      'hunspell-es', 'hunspell-en-us']) {
      assert.ok(depends.includes(name), `Depends names ${name}: ${fields.Depends}`);
    }
  });

  test('the newest release in its metainfo is this version', async () => {
    // The release history is written by hand (notes and dates); a version
    // bump in ui/package.json needs its entry there too.
    const { version } = JSON.parse(await readFile(path.join(ROOT, 'ui/package.json'), 'utf8'));
    const listed = releases(await readFile(path.join(unpacked, `usr/share/metainfo/${APP_ID}.metainfo.xml`), 'utf8'));
    assert.ok(listed.length > 0, 'the metainfo lists releases');
    for (const release of listed) assert.match(release.date ?? '', /^\d{4}-\d{2}-\d{2}$/, `release ${release.version} has a date`);
    const dates = listed.map((r) => r.date);
    assert.deepEqual(dates, [...dates].sort().reverse(), 'releases are listed newest first');
    assert.equal(
      listed[0].version,
      version,
      `the newest <release> in packaging/${APP_ID}.metainfo.xml is ${listed[0].version}, the version in ui/package.json ${version}`,
    );
  });

  test('holds the program, desktop entry, icons and metainfo in their standard places', async () => {
    const expected = [
      '/usr/bin/velmora',
      `/usr/share/applications/${APP_ID}.desktop`,
      `/usr/share/metainfo/${APP_ID}.metainfo.xml`,
      ...ICON_SIZES.map((s) => `/usr/share/icons/hicolor/${s}x${s}/apps/${APP_ID}.png`),
      '/usr/share/doc/velmora/copyright',
    ];
    for (const file of expected) assert.ok(files.includes(file), `${file} in the package`);
    assert.deepEqual(files.filter((f) => !f.endsWith('/')).sort(), [...expected].sort(), 'nothing else');

    const icons = ICON_SIZES.map((s) => path.join(unpacked, `usr/share/icons/hicolor/${s}x${s}/apps/${APP_ID}.png`));
    const { stdout } = await run('identify', ['-format', '%m %wx%h\n', ...icons]);
    assert.deepEqual(stdout.trim().split('\n'), ICON_SIZES.map((s) => `PNG ${s}x${s}`));
  });

  test('desktop entry and metainfo pass their validators and point at each other', async () => {
    const desktopFile = path.join(unpacked, `usr/share/applications/${APP_ID}.desktop`);
    const metainfoFile = path.join(unpacked, `usr/share/metainfo/${APP_ID}.metainfo.xml`);
    const validated = await run('desktop-file-validate', [desktopFile]);
    assert.equal(validated.stdout + validated.stderr, '', 'no hints from desktop-file-validate');
    // Clean: no error and no warning (only pedantic hints may remain).
    const checked = await run('appstreamcli', ['validate', '--no-net', metainfoFile]);
    assert.doesNotMatch(checked.stdout + checked.stderr, /^[EW]: /m, 'no errors or warnings from appstreamcli');

    const entry = desktopEntry(await readFile(desktopFile, 'utf8'));
    assert.equal(entry.Exec, 'velmora');
    assert.equal(entry.Icon, APP_ID);
    assert.equal(entry.StartupWMClass, APP_ID);
    assert.equal(entry.Categories, 'Network;Chat;InstantMessaging;');
    const metainfo = await readFile(metainfoFile, 'utf8');
    assert.match(metainfo, new RegExp(`<id>${APP_ID}</id>`));
    assert.match(metainfo, new RegExp(`<launchable type="desktop-id">${APP_ID}.desktop</launchable>`));
  });

  test('carries its licence, GPL-3.0-or-later, in the metainfo and the copyright file', async () => {
    const metainfo = await readFile(path.join(unpacked, `usr/share/metainfo/${APP_ID}.metainfo.xml`), 'utf8');
    assert.match(metainfo, /<project_license>GPL-3\.0-or-later<\/project_license>/);
    const copyright = await readFile(path.join(unpacked, 'usr/share/doc/velmora/copyright'), 'utf8');
    assert.match(copyright, /^License: GPL-3\+$/m);
    assert.match(copyright, /either version 3 of the License, or\n \(at your option\) any later version/);
    assert.match(copyright, /\/usr\/share\/common-licenses\/GPL-3/);
    const text = await readFile(path.join(ROOT, 'LICENSE'), 'utf8');
    assert.match(text, /GNU GENERAL PUBLIC LICENSE\s+Version 3, 29 June 2007/);
  });

  describe('the program unpacked from it', () => {
    let driver;
    let page;

    before(async () => {
      driver = await Driver.start();
      page = await driver.session({ binary: path.join(unpacked, 'usr/bin/velmora') });
    });

    after(async () => {
      await page?.quit().catch(() => {});
      await driver?.stop();
    });

    test('opens its window with the desktop entry\'s class and answers a bridge call', async () => {
      assert.deepEqual(await invoke(page, 'ws_active_connections', {}), { ok: true, value: [] });

      const entry = desktopEntry(await readFile(path.join(unpacked, `usr/share/applications/${APP_ID}.desktop`), 'utf8'));
      const wmClass = `^${entry.StartupWMClass.replaceAll('.', '\\.')}$`;
      // The shown window whose WM_CLASS, instance and class alike, is the entry's.
      const { stdout } = await waitFor(
        () => run('xdotool', ['search', '--all', '--onlyvisible', '--classname', '--class', wmClass]).catch(() => null),
        { what: 'the window with the entry\'s class', timeout: 15_000, interval: 200 },
      );
      const windows = stdout.trim().split('\n');
      assert.equal(windows.length, 1);
      assert.equal((await run('xdotool', ['getwindowname', windows[0]])).stdout.trim(), 'Velmora');
      const pid = (await run('xdotool', ['getwindowpid', windows[0]])).stdout.trim();
      assert.equal(readlinkSync(`/proc/${pid}/exe`), path.join(unpacked, 'usr/bin/velmora'), 'the window is the unpacked program\'s');
    });
  });
});
