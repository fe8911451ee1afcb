export { currentLanguage, i18next, onLanguageChange, setLanguage, t, textTable } from './i18n';
export { formatDate, formatNumber, formatSize, locale } from './format';
export {
  chosenLanguage,
  DEFAULT_LANGUAGE,
  desktopLanguage,
  isLanguage,
  isLanguageChoice,
  LANGUAGE_CHOICES,
  LANGUAGES,
  languageOf,
  pickLanguage,
  type Language,
  type LanguageChoice,
} from './language';
