// The interface's texts: one i18next instance, its catalogues bundled in, set
// up synchronously on first import so the first draw is already in the right
// language. Components take texts with react-i18next's useTranslation();
// plain modules (sessions, notices, announcements) call t() at the moment they
// need a text, so a language change reaches them without a reload.
import i18next, { type ParseKeys, type TFunction } from 'i18next';
import { initReactI18next } from 'react-i18next';
import en from './en.json';
import es from './es.json';
import { DEFAULT_LANGUAGE, isLanguage, LANGUAGES, type Language } from './language';

export const resources = { es: { translation: es }, en: { translation: en } } as const;

void i18next.use(initReactI18next).init({
  resources,
  lng: DEFAULT_LANGUAGE,
  // A key not yet translated shows the program's own (Spanish) text rather than its name.
  fallbackLng: DEFAULT_LANGUAGE,
  supportedLngs: [...LANGUAGES],
  // Texts go into React text nodes or plain-text APIs, never into HTML: nothing to escape here.
  interpolation: { escapeValue: false },
  initAsync: false,
  returnNull: false,
  react: { useSuspense: false },
});
setDocumentLanguage(DEFAULT_LANGUAGE);

export { i18next };

/** A text of the current language; for plain modules (components use useTranslation). */
// Bound to no language: each call answers in the language current at that moment.
export const t: TFunction = i18next.getFixedT(null, 'translation');

/**
 * A table of fixed texts by name, each read in the language of the moment it is
 * used: textTable({ noRoom: 'composer.gif.refusal.noRoom' }).noRoom.
 */
export function textTable<K extends string>(keys: Readonly<Record<K, ParseKeys>>): Readonly<Record<K, string>> {
  const table = {} as Record<K, string>;
  for (const name of Object.keys(keys) as K[]) {
    Object.defineProperty(table, name, { enumerable: true, get: () => (t as unknown as (key: string) => string)(keys[name]) });
  }
  return Object.freeze(table);
}

/** The language the interface speaks now. */
export function currentLanguage(): Language {
  const language = i18next.resolvedLanguage ?? i18next.language;
  return isLanguage(language) ? language : DEFAULT_LANGUAGE;
}

/** Switches every text at once: mounted components redraw, the next t() call answers in it. */
export function setLanguage(language: Language): void {
  if (i18next.language !== language) void i18next.changeLanguage(language);
  setDocumentLanguage(language);
}

/** Calls back after each change of language; returns the way to stop. */
export function onLanguageChange(listener: (language: Language) => void): () => void {
  const handler = (language: string) => listener(isLanguage(language) ? language : DEFAULT_LANGUAGE);
  i18next.on('languageChanged', handler);
  return () => i18next.off('languageChanged', handler);
}

function setDocumentLanguage(language: Language): void {
  // Screen readers and the spell checker read the page's language from here.
  if (typeof document !== 'undefined') document.documentElement.lang = language;
}
