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

export const GENERAL_PREFERENCES: readonly { key: SwitchKey; label: string; description: string; Icon: LucideIcon }[] = [
  { key: 'enablePrivateMessages', label: 'Mensajes Privados', description: 'Permitir que otros te envíen mensajes privados', Icon: MessageCircle },
  { key: 'enableImagesScribbles', label: 'Imágenes y Dibujos', description: 'Cargar multimedia automáticamente', Icon: Image },
  { key: 'enableAudios', label: 'Mensajes de Audio', description: 'Permitir enviar mensajes de audio', Icon: Volume2 },
  { key: 'enableBuzzes', label: 'Zumbidos', description: 'Permitir enviar y recibir zumbidos', Icon: Zap },
  { key: 'showNotifications', label: 'Notificaciones', description: 'Mostrar notificaciones', Icon: Bell },
  { key: 'enableSoundNotification', label: 'Sonidos de Alerta', description: 'Sonido al recibir notificaciones', Icon: Volume2 },
  { key: 'enableChatHistory', label: 'Historial de Mensajes', description: 'Permitir volver a ver tus mensajes anteriores', Icon: History },
  { key: 'enablePretext', label: 'Habilitar Pre-texto', description: 'Enviar mensajes con formato personalizado', Icon: Type },
  { key: 'enableSpellCheck', label: 'Corrector ortográfico', description: 'Subrayar las palabras mal escritas mientras escribes', Icon: SpellCheck },
  {
    key: 'rejoinRoomsAtStart',
    label: 'Volver a entrar en las salas al iniciar',
    description: 'Al abrir el programa, entrar de nuevo en las salas en las que estabas',
    Icon: LogIn,
  },
];

function PreferenceRow({ entry }: { entry: (typeof GENERAL_PREFERENCES)[number] }) {
  const { theme, primary, isDark } = useTheme();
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
          {entry.label}
        </p>
        <p id={descriptionId} className={`text-xs ${theme.textSec}`}>
          {entry.description}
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
  return (
    <Card title="Preferencias Generales" testId="general-preferences-card">
      <div className="flex flex-col gap-1">
        {GENERAL_PREFERENCES.map((entry) => (
          <PreferenceRow key={entry.key} entry={entry} />
        ))}
      </div>
    </Card>
  );
}
