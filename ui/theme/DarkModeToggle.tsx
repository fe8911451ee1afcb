import { useTranslation } from 'react-i18next';
import { Moon, Sun } from 'lucide-react';
import { preferences } from '../state/profile/preferences';
import { useTheme } from './useTheme';

/** Round button that flips the light/dark scheme. `className` adds placement. */
export function DarkModeToggle({ className = '' }: { className?: string }) {
  const { isDark } = useTheme();
  const toggleDarkMode = preferences((s) => s.toggleDarkMode);
  const { t } = useTranslation();
  const label = isDark ? t('nav.lightMode') : t('nav.darkMode');
  return (
    <button
      type="button"
      onClick={toggleDarkMode}
      title={label}
      aria-label={label}
      data-testid="dark-mode-toggle"
      className={`flex cursor-pointer items-center justify-center rounded-full p-2 transition-colors ${
        isDark ? 'hover:bg-slate-800' : 'hover:bg-gray-100'
      } ${className}`}
    >
      {isDark ? <Sun size={20} className="text-yellow-400" /> : <Moon size={20} className="text-slate-600" />}
    </button>
  );
}
