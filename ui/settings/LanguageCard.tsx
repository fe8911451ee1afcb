// "Idioma": the interface's language, the desktop's ("Automático") or one
// chosen. The change shows at once on every screen; joined rooms stay joined.
import { useTranslation } from 'react-i18next';
import { isLanguageChoice, LANGUAGE_CHOICES } from '../i18n';
import { preferences } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';

export function LanguageCard() {
  const { theme, primary } = useTheme();
  const { t } = useTranslation();
  const stored = preferences((s) => s.interfaceLanguage);
  const choice = isLanguageChoice(stored) ? stored : 'auto';
  return (
    <Card title={t('settings.language.title')} testId="language-card">
      <div role="radiogroup" aria-label={t('settings.language.title')} className="flex flex-wrap gap-2">
        {LANGUAGE_CHOICES.map((option) => {
          const checked = option === choice;
          return (
            <button
              key={option}
              type="button"
              role="radio"
              aria-checked={checked}
              data-testid={`language-${option}`}
              onClick={() => preferences.getState().setPreference({ key: 'interfaceLanguage', value: option })}
              className={`cursor-pointer rounded-lg border px-3 py-1.5 text-sm ${
                checked ? `${primary.bg} border-transparent text-white` : `${theme.cardBorder} ${theme.textMain}`
              }`}
            >
              {t(`settings.language.${option}`)}
            </button>
          );
        })}
      </div>
    </Card>
  );
}
