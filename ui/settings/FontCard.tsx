import { useTranslation } from 'react-i18next';
import { availableFonts } from '../state/profile/identity';
import { appFontStack } from '../theme/fonts';
import { preferences } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';

// The chosen font is always drawn in orange, whatever the primary colour.
const CHOSEN = 'border-orange-500 bg-orange-500/10 text-orange-500';

export function FontCard() {
  const { t } = useTranslation();
  const { isDark } = useTheme();
  const appFont = preferences((s) => s.appFont);
  const setPreference = preferences((s) => s.setPreference);
  const idle = isDark
    ? 'border-slate-700 bg-slate-800 text-slate-300 hover:bg-slate-700'
    : 'border-transparent bg-gray-100 text-gray-700 hover:bg-gray-200';
  return (
    <Card title={t('settings.font.title')} testId="font-card">
      <div
        className="grid max-h-52 grid-cols-2 gap-2 overflow-y-auto pr-1 scrollbar-thin sm:grid-cols-3"
        role="group"
        aria-label={t('settings.font.title')}
      >
        {availableFonts.map(({ name }) => {
          const chosen = appFont === name;
          return (
            <button
              key={name}
              type="button"
              data-testid={`font-${name}`}
              aria-pressed={chosen}
              onClick={() => setPreference({ key: 'appFont', value: name })}
              // Each name in its own face (with its metric-matched stand-in while it loads).
              style={{ fontFamily: appFontStack(name) }}
              className={`truncate rounded-lg border px-3 py-2 text-sm transition-colors ${chosen ? CHOSEN : idle}`}
            >
              {name}
            </button>
          );
        })}
      </div>
    </Card>
  );
}
