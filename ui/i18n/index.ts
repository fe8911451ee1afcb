export { currentLanguage, i18next, onLanguageChange, setLanguage, t } from './i18n';
export { formatDate, formatNumber, formatSize, locale } from './format';
export { DEFAULT_LANGUAGE, isLanguage, LANGUAGES, languageOf, pickLanguage, type Language } from './language';
