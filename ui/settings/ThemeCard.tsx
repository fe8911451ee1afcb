import { useTranslation } from 'react-i18next';
import { preferences } from '../state/profile/preferences';
import { getPrimaryTheme, PRIMARY_THEME_NAMES, type PrimaryThemeName } from '../theme/palettes';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';

/** The colours' names as a person reads them (screen readers and tooltips). */
export const PRIMARY_COLOR_LABELS: Readonly<Record<PrimaryThemeName, string>> = Object.freeze({
  orange: 'Naranja',
  blue: 'Azul',
  green: 'Verde',
  purple: 'Morado',
  pink: 'Rosa',
  red: 'Rojo',
});

export function ThemeCard() {
  const { t } = useTranslation();
  const { isDark } = useTheme();
  const appTheme = preferences((s) => s.appTheme);
  const setPreference = preferences((s) => s.setPreference);
  return (
    <Card title={t('settings.theme.title')} testId="theme-card">
      <div className="flex flex-wrap gap-3 p-1 sm:gap-4" role="group" aria-label={t('settings.theme.title')}>
        {PRIMARY_THEME_NAMES.map((name) => {
          const chosen = appTheme === name;
          const { hex } = getPrimaryTheme(name);
          return (
            <button
              key={name}
              type="button"
              data-testid={`theme-swatch-${name}`}
              aria-label={PRIMARY_COLOR_LABELS[name]}
              title={PRIMARY_COLOR_LABELS[name]}
              aria-pressed={chosen}
              onClick={() => setPreference({ key: 'appTheme', value: name })}
              // The ring of the chosen one stands 4 px away, over whatever is behind.
              style={{ backgroundColor: hex, ...(chosen ? { outline: `2px solid ${hex}`, outlineOffset: '4px' } : {}) }}
              className={`h-10 w-10 rounded-full transition-all duration-200 focus-visible:ring-2 ${isDark ? 'ring-slate-300' : 'ring-gray-500'} ${
                chosen ? 'scale-110' : 'border border-black/10 opacity-70 hover:scale-110 hover:opacity-100'
              }`}
            />
          );
        })}
      </div>
    </Card>
  );
}
