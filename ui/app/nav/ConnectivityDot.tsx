import { useTranslation } from 'react-i18next';
/** Green while online (a few pulses on reaching it), yellow otherwise. */
export function ConnectivityDot({ online }: { online: boolean }) {
  const { t } = useTranslation();
  const label = online ? t('nav.online') : t('nav.offline');
  return (
    <span title={label} aria-label={label} role="status" data-testid="connectivity-dot" data-online={online} className="p-1">
      <span className={`block h-2 w-2 rounded-full ${online ? 'animate-pulse-few bg-green-500 motion-reduce:animate-none' : 'bg-yellow-500'}`} />
    </span>
  );
}
