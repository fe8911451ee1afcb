import { useTranslation } from 'react-i18next';
import { Bell, History, Image, LogIn, MessageCircle, SpellCheck, Type, Volume2, Zap, type LucideIcon } from 'lucide-react';
import { useId } from 'react';
import { preferences, type PreferenceKey } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';

type SwitchKey = Extract<
  PreferenceKey,
  | 'enablePrivateMessages'
  | 'enableImagesScribbles'
  | 'enableAudios'
  | 'enableBuzzes'
  | 'showNotifications'
  | 'enableSoundNotification'
  | 'enableChatHistory'
  | 'enablePretext'
  | 'enableSpellCheck'
  | 'rejoinRoomsAtStart'
>;

export const GENERAL_PREFERENCES: readonly { key: SwitchKey; Icon: LucideIcon }[] = [
  { key: 'enablePrivateMessages', Icon: MessageCircle },
  { key: 'enableImagesScribbles', Icon: Image },
  { key: 'enableAudios', Icon: Volume2 },
  { key: 'enableBuzzes', Icon: Zap },
  { key: 'showNotifications', Icon: Bell },
  { key: 'enableSoundNotification', Icon: Volume2 },
  { key: 'enableChatHistory', Icon: History },
  { key: 'enablePretext', Icon: Type },
  { key: 'enableSpellCheck', Icon: SpellCheck },
  { key: 'rejoinRoomsAtStart', Icon: LogIn },
];

function PreferenceRow({ entry }: { entry: (typeof GENERAL_PREFERENCES)[number] }) {
  const { theme, primary, isDark } = useTheme();
  const { t } = useTranslation();
  const on = preferences((s) => s[entry.key]);
  const setPreference = preferences((s) => s.setPreference);
  const labelId = useId();
  const descriptionId = useId();
  const { Icon } = entry;
  return (
    <div className={`flex items-center gap-4 rounded-xl p-3 transition-colors ${theme.itemHover}`}>
      <span className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-lg ${isDark ? 'bg-slate-800' : 'bg-gray-100'} ${primary.text}`}>
        <Icon size={18} aria-hidden />
      </span>
      <div className="min-w-0 flex-1">
        <p id={labelId} className={`text-sm font-medium ${theme.textMain}`}>
          {t(`settings.general.${entry.key}.label`)}
        </p>
        <p id={descriptionId} className={`text-xs ${theme.textSec}`}>
          {t(`settings.general.${entry.key}.description`)}
        </p>
      </div>
      <button
        type="button"
        role="switch"
        data-testid={`switch-${entry.key}`}
        aria-checked={on}
        aria-labelledby={labelId}
        aria-describedby={descriptionId}
        onClick={() => setPreference({ key: entry.key, value: !on })}
        className={`relative h-6 w-11 shrink-0 rounded-full transition-colors duration-300 ${
          on ? primary.bg : isDark ? 'bg-slate-700' : 'bg-gray-300'
        }`}
      >
        <span
          aria-hidden
          className={`absolute left-1 top-1 h-4 w-4 rounded-full bg-white shadow transition-transform duration-300 ${on ? 'translate-x-5' : 'translate-x-0'}`}
        />
      </button>
    </div>
  );
}

export function GeneralPreferencesCard() {
  const { t } = useTranslation();
  return (
    <Card title={t('settings.general.title')} testId="general-preferences-card">
      <div className="flex flex-col gap-1">
        {GENERAL_PREFERENCES.map((entry) => (
          <PreferenceRow key={entry.key} entry={entry} />
        ))}
      </div>
    </Card>
  );
}
