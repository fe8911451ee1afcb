// The interface speaks the language the "Idioma" setting names: the desktop's
// while it says "Automático". Applied before the first draw and at once on
// every change, without a reload; rooms and screens stay as they are.
import { invoke as hostInvoke, isHost as hostPresent, type Invoke } from '../../host/bridge';
import { chosenLanguage, setLanguage, type Language } from '../../i18n';
import { preferences as defaultPreferences, type PreferencesStore } from './preferences';

export interface LanguageDeps {
  desktop?: () => Language;
  isHost(): boolean;
  invoke: Invoke;
}

const hostDeps: LanguageDeps = { isHost: hostPresent, invoke: hostInvoke };

/** Applies the choice now and on each change; the host hears the language for its own texts (the save dialog, the export). */
export function followLanguageChoice(store: PreferencesStore = defaultPreferences, deps: LanguageDeps = hostDeps): () => void {
  const apply = (choice: string) => {
    const language = chosenLanguage(choice, deps.desktop);
    setLanguage(language);
    if (deps.isHost()) deps.invoke('app:set_language', { language }).catch(() => {});
  };
  apply(store.getState().interfaceLanguage);
  return store.subscribe((state, previous) => {
    if (state.interfaceLanguage !== previous.interfaceLanguage) apply(state.interfaceLanguage);
  });
}
