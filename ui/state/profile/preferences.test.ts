import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLIENT_NAME, app_version_g, availableFonts, encode, getAppFontFamily, randomGUID, randomUUID } from './identity';
import { flushStoredForms } from '../storage/persistStorage';
import { createPreferencesStore, defaultPreferences, PREFERENCES_WRITE_MS, type PreferencesStore } from './preferences';
import { runStartup } from '../startup';
import { LEGACY_STORAGE_KEYS, STORAGE_KEYS } from '../storage/storageKeys';
import pkg from '../../package.json';

const KEY = STORAGE_KEYS.preferences;

function stored(): { state: Record<string, unknown>; version: number } {
  return JSON.parse(localStorage.getItem(KEY) ?? 'null');
}

/** One start of the interface: a fresh store read back from local storage, then the start-up step. */
function start(): { store: PreferencesStore; stop: () => void } {
  const store = createPreferencesStore();
  const stop = runStartup(store);
  return { store, stop };
}

let stops: (() => void)[] = [];
function started() {
  const s = start();
  stops.push(s.stop);
  return s.store;
}

beforeEach(() => {
  flushStoredForms(); // what earlier tests' stores still gather goes before the slate is cleaned
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
});

afterEach(() => {
  for (const stop of stops) stop();
  stops = [];
  vi.restoreAllMocks();
});

describe('first run and later runs', () => {
  it('a first start invents the identity and stores it in the stored form', () => {
    const s = started().getState();
    expect(s.storeIsReady).toBe(true);
    expect(s.isFirstTime).toBe(false);
    expect(s.guid).toMatch(/^[0-9A-F]{32}$/);
    expect(s.username).toMatch(/^velmorer [0-9a-z]{7}$/);
    expect(s.userId).toBe(encode(s.username));
    expect(s.personalMessage).toBe('velmora web v0.1.11');
    const form = stored();
    expect(form.version).toBe(1);
    // The picture lives under a key of its own.
    expect(Object.keys(form.state)).toEqual(Object.keys(defaultPreferences()).filter((k) => k !== 'avatar'));
    expect(localStorage.getItem(STORAGE_KEYS.avatar)).toBe('');
    expect(form.state).toMatchObject({ guid: s.guid, username: s.username, userId: s.userId, isFirstTime: false });
  });

  it('a later start keeps guid, user name and userId, and stored choices', () => {
    const first = started();
    first.getState().setPreference({ key: 'enableBuzzes', value: false });
    first.getState().setPretext({ key: 'bold', value: true });
    const { guid, username, userId } = first.getState();
    flushStoredForms(); // the page going away
    const again = started().getState();
    expect({ guid: again.guid, username: again.username, userId: again.userId }).toEqual({ guid, username, userId });
    expect(again.enableBuzzes).toBe(false);
    expect(again.pretext).toEqual({ fg: '#F5F5F5', bg: '#000000', bold: true, italic: false, underline: false });
  });

  it('a stored form of an earlier release keeps everything it has, less the fields no longer used', () => {
    // vibration and language were stored but never read; the form stays version 1.
    localStorage.setItem(
      KEY,
      JSON.stringify({
        state: {
          guid: 'G',
          username: 'ana',
          userId: encode('ana'),
          isFirstTime: false,
          enableBuzzes: false,
          enableVibrateNotification: true,
          language: 'ES',
        },
        version: 1,
      }),
    );
    const store = started();
    expect(store.getState()).toMatchObject({ guid: 'G', username: 'ana', userId: encode('ana'), enableBuzzes: false });
    expect(store.getState()).not.toHaveProperty('enableVibrateNotification');
    expect(store.getState()).not.toHaveProperty('language');
    store.getState().toggleDarkMode();
    const form = stored();
    expect(form.version).toBe(1);
    expect(form.state).toMatchObject({ guid: 'G', username: 'ana', enableBuzzes: false });
    expect(Object.keys(form.state)).not.toContain('enableVibrateNotification');
    expect(Object.keys(form.state)).not.toContain('language');
  });

  it('a stored pretext replaces the default whole (top-level merge only)', () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { guid: 'G', username: 'ana', isFirstTime: false, pretext: { fg: '#FF0000' } }, version: 1 }));
    const s = started().getState();
    expect(s.pretext).toEqual({ fg: '#FF0000' });
    expect(s.appFont).toBe('Fira Code');
    expect(s.username).toBe('ana');
  });

  it.each([
    ['version 2', JSON.stringify({ state: { guid: 'OLD', username: 'kept?', isFirstTime: false }, version: 2 })],
    ['not JSON', '{"state": {"guid": "OLD"'],
    ['JSON that is not an object', '"preferences"'],
  ])('a stored form that is %s counts as absent: defaults, ready, first run', (name, text) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem(KEY, text);
    const s = started().getState();
    expect(s.storeIsReady).toBe(true);
    expect(s.guid).toMatch(/^[0-9A-F]{32}$/);
    expect(s.username).toMatch(/^velmorer /);
    // The first-run change overwrote the unusable form.
    expect(stored().version).toBe(1);
    expect(stored().state.guid).toBe(s.guid);
    if (name !== 'JSON that is not an object') expect(error).toHaveBeenCalled();
  });

  it('a version-2 form stays until the next change when no first run is due', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const text = JSON.stringify({ state: { enableDarkMode: true }, version: 2 });
    localStorage.setItem(KEY, text);
    // Not through runStartup: only the read-back is under test here.
    const store = createPreferencesStore();
    expect(store.getState().enableDarkMode).toBe(false);
    expect(localStorage.getItem(KEY)).toBe(text);
    store.getState().toggleDarkMode();
    expect(stored()).toMatchObject({ version: 1, state: { enableDarkMode: true } });
  });

  it('fields of the wrong type in the stored form are skipped', () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { guid: 'G', username: 7, fontSize: '20', pretext: null, isFirstTime: false }, version: 1 }));
    const s = started().getState();
    expect(s.username).toBe('');
    expect(s.fontSize).toBe(16);
    expect(s.pretext.fg).toBe('#F5F5F5');
  });
});

describe('start-up step', () => {
  it('removes the keys of earlier releases and leaves others alone', () => {
    for (const key of LEGACY_STORAGE_KEYS) localStorage.setItem(key, 'x');
    localStorage.setItem(STORAGE_KEYS.chatrooms, 'keep');
    started();
    for (const key of LEGACY_STORAGE_KEYS) expect(localStorage.getItem(key)).toBeNull();
    expect(localStorage.getItem(STORAGE_KEYS.chatrooms)).toBe('keep');
  });

  it('marks the page dark or light at start and on every change', () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { guid: 'G', enableDarkMode: true, isFirstTime: false }, version: 1 }));
    const store = started();
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    store.getState().toggleDarkMode();
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
    store.getState().setPreference({ key: 'enableDarkMode', value: true });
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
  });
});

describe('identity helpers', () => {
  it('encode is SHA-1 of the UTF-8 bytes in lower-case hex', () => {
    expect(encode('abc')).toBe('a9993e364706816aba3e25717850c26c9cd0d89d');
    expect(encode('ñ😀')).toBe('11c6ff20b242b81eed81439364caa6d95ff3b2f8');
    expect(encode('')).toBe('da39a3ee5e6b4b0d3255bfef95601890afd80709');
  });

  it('randomGUID gives 32 upper-case hex digits', () => {
    const seen = new Set(Array.from({ length: 50 }, randomGUID));
    for (const g of seen) expect(g).toMatch(/^[0-9A-F]{32}$/);
    expect(seen.size).toBe(50);
  });

  it('randomUUID gives distinct lower-case version 4 UUIDs, also across its pooled blocks', () => {
    const ids = Array.from({ length: 1000 }, randomUUID);
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(new Set(ids).size).toBe(ids.length);
    // Every hex position other than the fixed version digit takes many values.
    const varied = [...ids[0]].filter((_, i) => new Set(ids.map((id) => id[i])).size > 3);
    expect(varied).toHaveLength(36 - 4 - 1); // not the four dashes and the version digit
  });

  it('the version text follows the package version', () => {
    expect(app_version_g).toBe(`v${pkg.version}`);
    expect(CLIENT_NAME).toBe(`velmora web v${pkg.version}`);
  });

  it.each([
    ['Fira Code', '"Fira Code", monospace'],
    ['Playfair Display', '"Playfair Display", serif'],
    ['Dancing Script', '"Dancing Script", cursive'],
    ['Comic Sans', '"Inter", sans-serif'],
    ['', '"Inter", sans-serif'],
  ])('getAppFontFamily(%j)', (name, family) => {
    expect(getAppFontFamily(name)).toBe(family);
  });

  it('offers the twenty fonts in order', () => {
    expect(availableFonts.map((f) => f.name)).toHaveLength(20);
    expect(availableFonts[0].name).toBe('Inter');
    expect(availableFonts[19].name).toBe('Dancing Script');
  });
});

describe('stored preferences are written sparingly', () => {
  afterEach(() => vi.useRealTimers());

  it(`a burst of changes is written at most once per ${PREFERENCES_WRITE_MS} ms, the last one kept; leaving writes what waits`, () => {
    vi.useFakeTimers();
    const store = started();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const writes = () => setItem.mock.calls.filter(([key]) => key === KEY).length;
    vi.advanceTimersByTime(PREFERENCES_WRITE_MS);
    setItem.mockClear();
    for (let size = 10; size <= 30; size++) store.getState().setPreference({ key: 'fontSize', value: size });
    // The first change at once, the rest gathered.
    expect(writes()).toBe(1);
    expect(stored().state.fontSize).toBe(10);
    vi.advanceTimersByTime(PREFERENCES_WRITE_MS);
    expect(writes()).toBe(2);
    expect(stored().state.fontSize).toBe(30);
    store.getState().toggleDarkMode();
    store.getState().toggleDarkMode();
    store.getState().toggleDarkMode();
    expect(writes()).toBe(2);
    window.dispatchEvent(new Event('pagehide'));
    expect(writes()).toBe(3);
    expect(stored().state.enableDarkMode).toBe(true);
  });

  it("the picture is written under its own key, only when it changes; an earlier form's picture moves there", () => {
    const picture = `data:image/png;base64,${'A'.repeat(1000)}`;
    localStorage.setItem(KEY, JSON.stringify({ state: { guid: 'G', username: 'ana', isFirstTime: false, avatar: picture }, version: 1 }));
    const store = started();
    expect(store.getState().avatar).toBe(picture);
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    store.getState().setPreference({ key: 'enableBuzzes', value: false });
    flushStoredForms();
    expect(localStorage.getItem(STORAGE_KEYS.avatar)).toBe(picture);
    expect(stored().state).not.toHaveProperty('avatar');
    setItem.mockClear();
    store.getState().setPreference({ key: 'enableAudios', value: false });
    flushStoredForms();
    expect(setItem.mock.calls.map(([key]) => key)).not.toContain(STORAGE_KEYS.avatar);
    store.getState().setPreference({ key: 'avatar', value: 'data:image/png;base64,Bw==' });
    flushStoredForms();
    expect(localStorage.getItem(STORAGE_KEYS.avatar)).toBe('data:image/png;base64,Bw==');
    flushStoredForms();
    expect(started().getState().avatar).toBe('data:image/png;base64,Bw==');
  });
});
