import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Invoke } from '../../host/bridge';
import { currentLanguage, t } from '../../i18n';
import { desktopLanguage, type Language } from '../../i18n/language';
import { followLanguageChoice } from './interfaceLanguage';
import { createPreferencesStore } from './preferences';

const stops: (() => void)[] = [];
let toldHost: unknown[] = [];
const told = (async (command: string, args: unknown) => {
  toldHost.push([command, args]);
  return null;
}) as unknown as Invoke;
beforeEach(() => {
  toldHost = [];
});
afterEach(() => {
  stops.splice(0).forEach((stop) => stop());
  delete window.velmoraDesktopLanguage;
});

function follow(language: unknown, desktop: Language) {
  const store = createPreferencesStore(() => undefined);
  store.setState({ interfaceLanguage: language as string });
  stops.push(followLanguageChoice(store, { desktop: () => desktop, isHost: () => true, invoke: told }));
  return store;
}

describe('the "Idioma" choice', () => {
  it.each([
    ['auto', 'en', 'en'],
    ['auto', 'es', 'es'],
    ['es', 'en', 'es'],
    ['en', 'es', 'en'],
    // A damaged stored value counts as "Automático".
    ['fr', 'en', 'en'],
    [42, 'en', 'en'],
  ] as const)('%j on a %s desktop speaks %s', (choice, desktop, expected) => {
    follow(choice, desktop);
    expect(currentLanguage()).toBe(expected);
  });

  it('applies every change at once, and stops when told', () => {
    const store = follow('auto', 'es');
    expect(t('room.newMessages', { count: 2 })).toBe('2 mensajes nuevos');
    store.getState().setPreference({ key: 'interfaceLanguage', value: 'en' });
    expect(t('room.newMessages', { count: 2 })).toBe('2 new messages');
    store.getState().setPreference({ key: 'interfaceLanguage', value: 'auto' });
    expect(currentLanguage()).toBe('es');
    // The host hears each language in turn, for its own texts.
    expect(toldHost).toEqual([
      ['app:set_language', { language: 'es' }],
      ['app:set_language', { language: 'en' }],
      ['app:set_language', { language: 'es' }],
    ]);
    stops.splice(0).forEach((stop) => stop());
    store.getState().setPreference({ key: 'interfaceLanguage', value: 'en' });
    expect(currentLanguage()).toBe('es');
  });
});

describe('the desktop language', () => {
  it("is the host's answer when there is one", () => {
    window.velmoraDesktopLanguage = 'en';
    expect(desktopLanguage()).toBe('en');
    window.velmoraDesktopLanguage = 'es';
    expect(desktopLanguage()).toBe('es');
  });

  it("follows the browser's languages without the host (jsdom says en-US), and ignores an unknown host answer", () => {
    expect(desktopLanguage()).toBe('en');
    window.velmoraDesktopLanguage = 'fr';
    expect(desktopLanguage()).toBe('en');
  });
});
