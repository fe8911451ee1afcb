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
