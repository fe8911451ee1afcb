// Which of the interface's languages a list of language names asks for.
// Pure: the host hands its desktop's names, a browser its navigator's.

export const LANGUAGES = ['es', 'en'] as const;
export type Language = (typeof LANGUAGES)[number];

/** The program's own language: the one shown when nothing asks for another. */
export const DEFAULT_LANGUAGE: Language = 'es';

/** The interface language of one name ("en", "en-GB", "es_AR.UTF-8", "en@euro"), or null for any other. */
export function languageOf(name: string): Language | null {
  const primary = /^[A-Za-z]{2,3}(?=$|[-_.@])/.exec(name.trim())?.[0].toLowerCase();
  return LANGUAGES.find((language) => language === primary) ?? null;
}

/** The first name, most wanted first, that is English or Spanish; Spanish when none is. */
export function pickLanguage(names: readonly string[]): Language {
  for (const name of names) {
    const language = languageOf(name);
    if (language) return language;
  }
  return DEFAULT_LANGUAGE;
}

export function isLanguage(value: unknown): value is Language {
  return LANGUAGES.some((language) => language === value);
}

/** The person's choice in the settings: the desktop's language, or one of the two. */
export type LanguageChoice = 'auto' | Language;
export const LANGUAGE_CHOICES: readonly LanguageChoice[] = ['auto', 'es', 'en'];

export function isLanguageChoice(value: unknown): value is LanguageChoice {
  return value === 'auto' || isLanguage(value);
}

declare global {
  interface Window {
    /** Set by the desktop host before the page runs: the desktop's language, already "en" or "es". */
    velmoraDesktopLanguage?: string;
  }
}

/** The desktop's language: the host's answer inside the program, the browser's languages without it. */
export function desktopLanguage(): Language {
  if (typeof window === 'undefined') return DEFAULT_LANGUAGE;
  if (isLanguage(window.velmoraDesktopLanguage)) return window.velmoraDesktopLanguage;
  const names = typeof navigator === 'undefined' ? [] : navigator.languages?.length ? navigator.languages : [navigator.language ?? ''];
  return pickLanguage(names);
}

/** The language a choice stands for now. */
export function chosenLanguage(choice: unknown, desktop: () => Language = desktopLanguage): Language {
  return isLanguage(choice) ? choice : desktop();
}
