// The interface speaks the language the "Idioma" setting names: the desktop's
// while it says "Automático". Applied before the first draw and at once on
// every change, without a reload; rooms and screens stay as they are.
import { chosenLanguage, setLanguage, type Language } from '../../i18n';
import { preferences as defaultPreferences, type PreferencesStore } from './preferences';

export function followLanguageChoice(store: PreferencesStore = defaultPreferences, desktop?: () => Language): () => void {
  const apply = (choice: string) => setLanguage(chosenLanguage(choice, desktop));
  apply(store.getState().interfaceLanguage);
  return store.subscribe((state, previous) => {
    if (state.interfaceLanguage !== previous.interfaceLanguage) apply(state.interfaceLanguage);
  });
}
