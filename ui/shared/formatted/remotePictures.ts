// Pictures named by an address in chat text (the inline picture form, a
// picture link, a GIF packet, a video thumbnail) are fetched only when the
// person asks: a fetch tells the poster each reader's address and the time
// they read. Pictures carried inside the line (data:image/…) are no fetch and
// show at once. Addresses of the reader's own machine or network are never
// fetched from chat content at all.
import { isLocalHost } from '../../protocol/localAddress';
import { dataPictureRefusal } from '../imageFit';
import { safeImageSrc } from './links';

/** The "Imágenes de Internet" setting. */
export type RemotePictureMode = 'ask' | 'always' | 'never';

/** The choices in their order on screen; each is named by the catalogue's settings.pictures.mode.<value>. */
export const REMOTE_PICTURE_MODES: readonly { value: RemotePictureMode }[] = Object.freeze([
  { value: 'ask' },
  { value: 'always' },
  { value: 'never' },
]);

/** The stored setting as a mode; anything unknown asks. */
export function remotePictureMode(stored: unknown): RemotePictureMode {
  return stored === 'always' || stored === 'never' ? stored : 'ask';
}

/** Most hosts kept by "Siempre desde este sitio". */
export const MAX_TRUSTED_PICTURE_HOSTS = 200;

export type PictureSource =
  /** Carried in the line or made by the program: shown as it is. */
  | { kind: 'carried'; src: string }
  /** A web address: fetched only by consent. */
  | { kind: 'remote'; src: string; host: string }
  /** The reader's own machine or network: never fetched. */
  | { kind: 'local'; host: string }
  /** Carried in the line, but declaring a size past what may be decoded. */
  | { kind: 'too-large' }
  /** Nothing a picture can be drawn from. */
  | { kind: 'none' };

/** What a picture address from chat text is. */
export function pictureSource(address: string): PictureSource {
  const src = safeImageSrc(address);
  if (src === undefined) return { kind: 'none' };
  if (src.startsWith('blob:')) return { kind: 'carried', src };
  if (src.startsWith('data:')) {
    // The header check outgoing pictures get: a few bytes may declare a picture of gigapixels.
    // A header that cannot be read is left to the decoder, as before.
    return dataPictureRefusal(src) === 'too-many-pixels' ? { kind: 'too-large' } : { kind: 'carried', src };
  }
  const host = new URL(src).hostname;
  if (isLocalHost(host)) return { kind: 'local', host };
  return { kind: 'remote', src, host };
}

export type PictureVerdict = 'show' | 'ask' | 'refuse';

export interface PictureConsent {
  mode: RemotePictureMode;
  /** Hosts the person chose "Siempre desde este sitio" for. */
  trustedHosts: readonly string[];
  /** The person pressed "Cargar imagen" for this picture. */
  loaded: boolean;
}

/**
 * Whether a picture is drawn, offered ("Cargar imagen") or only named. A
 * pressed "Cargar imagen" is the person's own choice and holds whatever the
 * mode; "Nunca" otherwise loads nothing, "Siempre" every remote picture.
 */
export function pictureVerdict(source: PictureSource, consent: PictureConsent): PictureVerdict {
  switch (source.kind) {
    case 'carried':
      return 'show';
    case 'none':
    case 'too-large':
    case 'local':
      return 'refuse';
    case 'remote':
      if (consent.loaded) return 'show';
      if (consent.mode === 'never') return 'refuse';
      if (consent.mode === 'always' || consent.trustedHosts.includes(source.host)) return 'show';
      return 'ask';
  }
}

/** The trusted hosts with `host` added (once; the oldest dropped past the limit). */
export function withTrustedHost(hosts: readonly string[], host: string): string[] {
  const next = hosts.filter((h) => h !== host);
  next.push(host);
  return next.slice(-MAX_TRUSTED_PICTURE_HOSTS);
}
