// "Imágenes de Internet": whether pictures named by an address in the chat
// load by themselves, and the sites chosen with "Siempre desde este sitio".
import { useTranslation } from 'react-i18next';
import { preferences } from '../state/profile/preferences';
import { REMOTE_PICTURE_MODES, remotePictureMode } from '../shared/formatted/remotePictures';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';

export function RemotePicturesCard() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const mode = preferences((s) => remotePictureMode(s.remotePictures));
  const hosts = preferences((s) => s.remotePictureHosts);
  const setPreference = preferences((s) => s.setPreference);
  return (
    <Card title={t('settings.pictures.title')} testId="remote-pictures-card">
      <p className={`mb-3 text-xs ${theme.textSec}`}>{t('settings.pictures.description')}</p>
      <div role="radiogroup" aria-label={t('settings.pictures.title')} className="flex flex-wrap gap-2">
        {REMOTE_PICTURE_MODES.map((option) => {
          const checked = option.value === mode;
          return (
            <button
              key={option.value}
              type="button"
              role="radio"
              aria-checked={checked}
              onClick={() => setPreference({ key: 'remotePictures', value: option.value })}
              className={`cursor-pointer rounded-lg border px-3 py-1.5 text-sm ${
                checked ? `${primary.bg} border-transparent text-white` : `${theme.cardBorder} ${theme.textMain}`
              }`}
            >
              {t(`settings.pictures.mode.${option.value}`)}
            </button>
          );
        })}
      </div>
      {hosts.length > 0 && (
        <div className="mt-4">
          <p className={`mb-1 text-xs font-semibold ${theme.textSec}`}>{t('settings.pictures.hosts')}</p>
          <ul className="flex flex-col gap-1">
            {hosts.map((host) => (
              <li key={host} className={`flex items-center justify-between gap-2 text-sm ${theme.textMain}`}>
                <span className="min-w-0 truncate">{host}</span>
                <button
                  type="button"
                  aria-label={t('settings.pictures.removeHost', { host })}
                  onClick={() => setPreference({ key: 'remotePictureHosts', value: hosts.filter((h) => h !== host) })}
                  className={`cursor-pointer text-xs underline ${theme.textSec}`}
                >
                  {t('settings.profile.remove')}
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
    </Card>
  );
}
