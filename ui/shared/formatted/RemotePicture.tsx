// A picture from chat text, drawn only with the person's consent
// (remotePictures.ts); until then a placeholder naming the host, with
// "Cargar imagen" and "Siempre desde este sitio" where loading is possible.
import { useTranslation } from 'react-i18next';
import { ImageOff } from 'lucide-react';
import type { ReactNode } from 'react';
import { pictureConsentStore } from '../../state/media/pictureConsent';
import { preferences } from '../../state/profile/preferences';
import { pictureSource, pictureVerdict, remotePictureMode, withTrustedHost, type PictureSource } from './remotePictures';

export interface RemotePictureProps {
  address: string;
  /** The size the picture would take. */
  width: number;
  height: number;
  /** Draws the picture from its source once it may be drawn. */
  children: (src: string) => ReactNode;
  /** Drawn inside the placeholder before its texts (the video button). */
  lead?: ReactNode;
}

function usePictureVerdict(source: PictureSource) {
  const mode = preferences((s) => remotePictureMode(s.remotePictures));
  const trustedHosts = preferences((s) => s.remotePictureHosts);
  // Only this picture's own consent: a load elsewhere redraws no other line.
  const loaded = pictureConsentStore((s) => source.kind === 'remote' && s.loaded.has(source.src));
  return pictureVerdict(source, { mode, trustedHosts, loaded });
}

function trustHost(host: string): void {
  const prefs = preferences.getState();
  prefs.setPreference({ key: 'remotePictureHosts', value: withTrustedHost(prefs.remotePictureHosts, host) });
}

export function RemotePicture({ address, width, height, children, lead }: RemotePictureProps) {
  const source = pictureSource(address);
  const verdict = usePictureVerdict(source);
  const { t } = useTranslation();
  if (verdict === 'show' && (source.kind === 'carried' || source.kind === 'remote')) return <>{children(source.src)}</>;
  const host = source.kind === 'remote' || source.kind === 'local' ? source.host : '';
  const why = {
    local: t('pictures.local'),
    none: t('pictures.invalid'),
    'too-large': t('pictures.tooLarge'),
    remote: t('pictures.notLoaded'),
    carried: '',
  }[source.kind];
  return (
    <span
      data-run="picture-placeholder"
      data-host={host}
      className="inline-flex shrink-0 items-center gap-2 rounded-md border border-dashed border-gray-400 bg-gray-100 p-2 align-middle text-xs text-gray-700"
      style={{ minHeight: height, minWidth: Math.max(width, 160), maxWidth: '100%' }}
    >
      {lead ?? <ImageOff size={20} aria-hidden="true" className="shrink-0" />}
      <span className="flex min-w-0 flex-col items-start gap-1">
        {host && (
          <span className="max-w-[14rem] truncate font-semibold" title={host}>
            {host}
          </span>
        )}
        {verdict === 'ask' && source.kind === 'remote' ? (
          <>
            <button
              type="button"
              onClick={() => pictureConsentStore.getState().load(source.src)}
              className="cursor-pointer rounded bg-gray-700 px-2 py-0.5 text-white hover:bg-gray-800"
            >
              {t('pictures.load')}
            </button>
            <button type="button" onClick={() => trustHost(source.host)} className="cursor-pointer underline hover:text-gray-900">
              {t('pictures.alwaysFromHere')}
            </button>
          </>
        ) : (
          <span>{why}</span>
        )}
      </span>
    </span>
  );
}
