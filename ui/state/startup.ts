// What runs once when the interface starts, before any room is joined: clear
// what earlier releases left in local storage, give a first run its identity,
// and keep the page's dark/light mark in step with the preference.
import { CLIENT_NAME, encode, randomGUID } from './profile/identity';
import { preferences as defaultStore, type PreferencesState, type PreferencesStore } from './profile/preferences';
import { LEGACY_STORAGE_KEYS } from './storage/storageKeys';

export function removeLegacyKeys(storage: Storage | undefined = safeLocalStorage()): void {
  for (const key of LEGACY_STORAGE_KEYS) {
    try {
      storage?.removeItem(key);
    } catch {
      // an old key that cannot be removed does no harm
    }
  }
}

function safeLocalStorage(): Storage | undefined {
  try {
    return typeof localStorage === 'undefined' ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

const NAME_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';

/** "velmorer " and seven random characters from 0-9a-z. */
export function randomUsername(): string {
  let suffix = '';
  for (let i = 0; i < 7; i++) suffix += NAME_ALPHABET[Math.floor(Math.random() * NAME_ALPHABET.length)];
  return `velmorer ${suffix}`;
}

function isFirstRun(s: PreferencesState): boolean {
  return s.storeIsReady && s.isFirstTime && s.guid === '';
}

function applyFirstRun(store: PreferencesStore): void {
  const username = randomUsername();
  // One change, so the stored form is written once with the whole identity.
  store.setState({
    guid: randomGUID(),
    personalMessage: CLIENT_NAME,
    username,
    userId: encode(username),
    isFirstTime: false,
  });
}

/** Marks the document root "dark" or "light" for the theme's style rules. */
export function markColorScheme(dark: boolean): void {
  if (typeof document === 'undefined') return;
  document.documentElement.setAttribute('data-theme', dark ? 'dark' : 'light');
}

/**
 * Runs the start-up step against a preferences store and keeps watching it;
 * returns the function that stops watching.
 */
export function runStartup(store: PreferencesStore = defaultStore): () => void {
  removeLegacyKeys();
  let dark = store.getState().enableDarkMode;
  markColorScheme(dark);
  if (isFirstRun(store.getState())) applyFirstRun(store);
  return store.subscribe((state) => {
    if (isFirstRun(state)) applyFirstRun(store);
    if (state.enableDarkMode !== dark) {
      dark = state.enableDarkMode;
      markColorScheme(dark);
    }
  });
}
