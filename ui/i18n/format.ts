// Dates, times, numbers and sizes in the interface's current language, through Intl.
import { currentLanguage } from './i18n';
import type { Language } from './language';

/** The Intl locale of each interface language. */
const LOCALES: Record<Language, string> = { es: 'es-ES', en: 'en-US' };

export function locale(): string {
  return LOCALES[currentLanguage()];
}

export function formatNumber(value: number, options?: Intl.NumberFormatOptions): string {
  return new Intl.NumberFormat(locale(), options).format(value);
}

export function formatDate(date: Date | number, options: Intl.DateTimeFormatOptions): string {
  return new Intl.DateTimeFormat(locale(), options).format(date);
}

const SIZE_UNITS = ['B', 'KB', 'MB', 'GB'];

/** Bytes in the largest unit that keeps them at 1 or more: "0 B", "12,4 MB" ("12.4 MB" in English). */
export function formatSize(bytes: number): string {
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const digits = unit === 0 || value >= 100 ? 0 : 1;
  return `${formatNumber(value, { maximumFractionDigits: digits, minimumFractionDigits: digits })} ${SIZE_UNITS[unit]}`;
}
