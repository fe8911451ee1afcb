// The user's choices and identity, persisted in local storage under one key as
// {"state": {...every field...}, "version": 1}. Zustand's persist middleware
// gives exactly that form and the version rule: a stored form with another
// version number is not used. Such a form, or one that cannot be read, is
// first copied to its backup key, so the defaults written over it lose nothing.
import { create } from '../guardedStores';
import { persist, type PersistStorage, type StorageValue } from 'zustand/middleware';
import { defaultStorage, isPlainObject, reportWriteFailure, tolerantJsonStorage } from '../storage/persistStorage';
import { STORAGE_KEYS } from '../storage/storageKeys';

export interface Pretext {
  fg: string;
  bg: string;
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

/** How connections leave the program (settings card "Conexión"); never holds the password. */
export type ProxyMode = 'direct' | 'socks5' | 'http' | 'system';
export interface ProxyPreference {
  mode: ProxyMode;
  host: string;
  port: number;
  username: string;
}

export const defaultProxy: Readonly<ProxyPreference> = Object.freeze({ mode: 'direct', host: '', port: 0, username: '' });

export interface PreferencesData {
  storeIsReady: boolean;
  username: string;
  userId: string;
  personalMessage: string;
  avatar: string;
  guid: string;
  appFont: string;
  fontSize: number;
  appTheme: string;
  enableDarkMode: boolean;
  enablePrivateMessages: boolean;
  enableImagesScribbles: boolean;
  enableAudios: boolean;
  enableBuzzes: boolean;
  showNotifications: boolean;
  enableSoundNotification: boolean;
  enableChatHistory: boolean;
  /** Keep the chat history on disk (the host's history file). */
  saveChatLog: boolean;
  /** How long kept lines stay: 30, 365, or 0 for always. */
  chatLogRetentionDays: number;
  enablePretext: boolean;
  pretext: Pretext;
  isFirstTime: boolean;
  /** "Imágenes de Internet": 'ask', 'always' or 'never' (remotePictures.ts). */
  remotePictures: string;
  /** Hosts whose pictures load without asking ("Siempre desde este sitio"). */
  remotePictureHosts: string[];
  proxy: ProxyPreference;
  /** The web view's spell checker underlines misspelt words in the composer. */
  enableSpellCheck: boolean;
  /** The rooms joined when the program was closed are joined again at start. */
  rejoinRoomsAtStart: boolean;
  /** "Idioma": 'auto' (the desktop's), 'es' or 'en'. */
  interfaceLanguage: string;
}

export type PreferenceKey = keyof PreferencesData;

export interface PreferencesActions {
  setPreference<K extends PreferenceKey>(args: { key: K; value: PreferencesData[K] }): void;
  setPretext<K extends keyof Pretext>(args: { key: K; value: Pretext[K] }): void;
  setAppTheme(theme: string): void;
  toggleDarkMode(): void;
}

export type PreferencesState = PreferencesData & PreferencesActions;

export const PREFERENCES_VERSION = 1;

export const defaultPretext: Readonly<Pretext> = Object.freeze({
  fg: '#F5F5F5',
  bg: '#000000',
  bold: false,
  italic: false,
  underline: false,
});

/** First-start values, in the order the stored form lists them. */
export function defaultPreferences(): PreferencesData {
  return {
    storeIsReady: false,
    username: '',
    userId: '',
    personalMessage: '',
    avatar: '',
    guid: '',
    appFont: 'Fira Code',
    fontSize: 16,
    appTheme: 'orange',
    enableDarkMode: false,
    enablePrivateMessages: true,
    enableImagesScribbles: true,
    enableAudios: true,
    enableBuzzes: true,
    showNotifications: true,
    enableSoundNotification: true,
    enableChatHistory: true,
    saveChatLog: true,
    chatLogRetentionDays: 365,
    enablePretext: false,
    pretext: { ...defaultPretext },
    isFirstTime: true,
    remotePictures: 'ask',
    remotePictureHosts: [],
    proxy: { ...defaultProxy },
    enableSpellCheck: true,
    rejoinRoomsAtStart: true,
    interfaceLanguage: 'auto',
  };
}

const PREFERENCE_KEYS = Object.keys(defaultPreferences()) as PreferenceKey[];

/** Preference changes are written at most this often (a slider or typing changes them many times a second). */
export const PREFERENCES_WRITE_MS = 500;

/**
 * Local storage as zustand wants it (storage/persistStorage.ts): a stored form that
 * cannot be read or has another version is backed up and counts as absent (so
 * the first-run step still gives the user a name), and a failing write is
 * logged and reported instead of making the action throw. Writes are gathered
 * (one per PREFERENCES_WRITE_MS, the last one when the page goes away). The
 * own picture, up to hundreds of kilobytes, lives under a key of its own and
 * is written only when it changes; a form of an earlier release that still
 * holds it moves it there at the first write.
 */
export function preferencesStorage(getStorage: () => Storage | undefined = defaultStorage): PersistStorage<PreferencesData> {
  const form = tolerantJsonStorage<PreferencesData>({
    label: 'preferences',
    whenUnreadable: 'using defaults',
    version: PREFERENCES_VERSION,
    backupKey: STORAGE_KEYS.preferencesBackup,
    getStorage,
    gatherMs: PREFERENCES_WRITE_MS,
  });
  /** The picture under its own key, as last read or written; undefined when that key must be written. */
  let storedAvatar: string | undefined;
  const readAvatar = (): string | null => {
    try {
      return getStorage()?.getItem(STORAGE_KEYS.avatar) ?? null;
    } catch {
      return null;
    }
  };
  return {
    getItem(name) {
      const value = form.getItem(name) as StorageValue<PreferencesData> | null;
      const avatar = readAvatar();
      storedAvatar = avatar ?? undefined;
      if (value && avatar !== null) value.state = { ...value.state, avatar };
      return value;
    },
    setItem(name, value) {
      const { avatar, ...rest } = value.state;
      if (avatar !== storedAvatar) {
        try {
          getStorage()?.setItem(STORAGE_KEYS.avatar, avatar);
          storedAvatar = avatar;
        } catch (error) {
          console.error('[preferences] could not write the picture to local storage', error);
          reportWriteFailure();
        }
      }
      form.setItem(name, { ...value, state: rest as PreferencesData });
    },
    removeItem(name) {
      form.removeItem(name);
    },
  };
}

/**
 * Stored fields over the defaults, top level only. A field whose stored type
 * differs from the default's is skipped, so a damaged form cannot put, say, a
 * number where the packet builders expect a text.
 */
function mergeStored(stored: unknown, current: PreferencesState): PreferencesState {
  const next: PreferencesState = { ...current };
  if (isPlainObject(stored)) {
    const target = next as unknown as Record<string, unknown>;
    for (const key of PREFERENCE_KEYS) {
      if (!Object.prototype.hasOwnProperty.call(stored, key)) continue;
      const value = stored[key];
      const fallback = current[key];
      if (Array.isArray(fallback)) {
        // The list preferences hold texts.
        if (Array.isArray(value)) target[key] = value.filter((item) => typeof item === 'string');
      } else if (isPlainObject(fallback) ? isPlainObject(value) : typeof value === typeof fallback) target[key] = value;
    }
  }
  // Read back, found absent, or refused for its version: ready either way.
  next.storeIsReady = true;
  return next;
}

/** A fresh preferences store over the given storage; the app uses the one below. */
export function createPreferencesStore(getStorage?: () => Storage | undefined) {
  return create<PreferencesState>()(
    persist(
      (set) => ({
        ...defaultPreferences(),
        setPreference: ({ key, value }) => set({ [key]: value } as Partial<PreferencesData>),
        setPretext: ({ key, value }) => set((s) => ({ pretext: { ...s.pretext, [key]: value } })),
        setAppTheme: (theme) => set({ appTheme: theme }),
        toggleDarkMode: () => set((s) => ({ enableDarkMode: !s.enableDarkMode })),
      }),
      {
        name: STORAGE_KEYS.preferences,
        version: PREFERENCES_VERSION,
        storage: preferencesStorage(getStorage),
        partialize: (s) => {
          const data = {} as Record<string, unknown>;
          for (const key of PREFERENCE_KEYS) data[key] = s[key];
          return data as unknown as PreferencesData;
        },
        merge: (stored, current) => mergeStored(stored, current),
      },
    ),
  );
}

export type PreferencesStore = ReturnType<typeof createPreferencesStore>;

export const preferences: PreferencesStore = createPreferencesStore();
