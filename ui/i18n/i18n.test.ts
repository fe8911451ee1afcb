import { afterEach, describe, expect, it } from 'vitest';
import en from './en.json';
import es from './es.json';
import { formatDate, formatNumber, formatSize } from './format';
import { currentLanguage, onLanguageChange, setLanguage, t, textTable } from './i18n';
import type { Language } from './language';

type Catalogue = { [key: string]: string | Catalogue };
const CATALOGUES: Record<Language, Catalogue> = { es, en };

/** Every key path of a catalogue, plural suffixes kept. */
function keys(catalogue: Catalogue, prefix = ''): string[] {
  return Object.entries(catalogue).flatMap(([key, value]) => (typeof value === 'string' ? [`${prefix}${key}`] : keys(value, `${prefix}${key}.`)));
}

const PLURAL = /_(zero|one|two|few|many|other)$/;

/** Keys with their plural suffix taken off: the keys code asks for. */
function baseKeys(catalogue: Catalogue): Set<string> {
  return new Set(keys(catalogue).map((key) => key.replace(PLURAL, '')));
}

afterEach(() => setLanguage('es'));

describe('catalogues', () => {
  it('hold the same keys in both languages', () => {
    expect([...baseKeys(en)].sort()).toEqual([...baseKeys(es)].sort());
  });

  it.each(Object.keys(CATALOGUES) as Language[])('%s: every plural key has each plural form of the language, and no other', (language) => {
    const categories = new Intl.PluralRules(language).resolvedOptions().pluralCategories;
    const all = keys(CATALOGUES[language]);
    for (const base of new Set(all.filter((key) => PLURAL.test(key)).map((key) => key.replace(PLURAL, '')))) {
      const forms = all.filter((key) => key.replace(PLURAL, '') === base && PLURAL.test(key)).map((key) => PLURAL.exec(key)![1]);
      expect(forms.sort(), base).toEqual([...categories].sort());
    }
  });

  it.each(Object.keys(CATALOGUES) as Language[])('%s: no text is empty', (language) => {
    const flat = keys(CATALOGUES[language]);
    expect(flat.length).toBeGreaterThan(0);
    for (const key of flat) expect(t(key as never, { lng: language, count: 2 }), key).not.toBe('');
  });
});

describe('plural forms', () => {
  it.each([
    ['es', 0, '0 mensajes nuevos'],
    ['es', 1, '1 mensaje nuevo'],
    ['es', 2, '2 mensajes nuevos'],
    ['es', 1_000_000, '1000000 mensajes nuevos'],
    ['en', 0, '0 new messages'],
    ['en', 1, '1 new message'],
    ['en', 21, '21 new messages'],
  ] as const)('%s %i → %s', (language, count, text) => {
    setLanguage(language);
    expect(t('room.newMessages', { count })).toBe(text);
  });
});

describe('language change', () => {
  it('switches the next text at once, tells listeners and the document', () => {
    const heard: Language[] = [];
    const stop = onLanguageChange((language) => heard.push(language));
    expect(currentLanguage()).toBe('es');
    setLanguage('en');
    expect(t('room.omittedMessages', { count: 3 })).toBe('3 messages left out');
    expect(document.documentElement.lang).toBe('en');
    setLanguage('es');
    expect(t('room.omittedMessages', { count: 3 })).toBe('3 mensajes omitidos');
    stop();
    setLanguage('en');
    expect(heard).toEqual(['en', 'es']);
  });
});

describe('textTable', () => {
  it('reads each text in the language of the moment, and cannot be changed', () => {
    const table = textTable({ back: 'nav.back', close: 'shared.close' });
    expect({ ...table }).toEqual({ back: 'Volver', close: 'Cerrar' });
    setLanguage('en');
    expect(table.back).toBe('Back');
    expect(Object.keys(table)).toEqual(['back', 'close']);
    expect(() => Object.assign(table, { back: 'x' })).toThrow();
  });
});

describe('Intl formats', () => {
  // Noon in UTC stays on the same day in every time zone the tests may run in.
  const date = Date.UTC(2026, 2, 7, 12, 0);
  it.each([
    ['es', '7 de marzo de 2026', '1234,5', '12,4 MB'],
    ['en', 'March 7, 2026', '1,234.5', '12.4 MB'],
  ] as const)('%s', (language, day, number, size) => {
    setLanguage(language);
    expect(formatDate(date, { day: 'numeric', month: 'long', year: 'numeric' })).toBe(day);
    expect(formatNumber(1234.5)).toBe(number);
    expect(formatSize(13_002_342)).toBe(size);
    expect(formatSize(0)).toBe('0 B');
  });
});
