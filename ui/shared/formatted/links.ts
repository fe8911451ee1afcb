// Where links and pictures from chat text may lead. Text from the network
// decides these addresses, so every address is checked before it reaches an
// href or a src: only web, mail and telephone links leave the program, and a
// picture address is only ever used as a picture source.

const OUTBOUND_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);

/** The address as a link target when its scheme may leave the program, else null. */
export function safeHref(address: string): string | null {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  return OUTBOUND_SCHEMES.has(url.protocol) ? url.href : null;
}

/** The target of a link run: the text when it begins with "http", else "http://" in front; null when unsafe. */
export function linkTarget(text: string): string | null {
  return safeHref(text.startsWith('http') ? text : `http://${text}`);
}

/**
 * A picture source: web addresses, picture data URLs (scribbles) and the
 * program's own object URLs. Anything else (javascript:, data:text/html, …)
 * gives no source, which shows the broken-picture placeholder.
 */
export function safeImageSrc(address: string): string | undefined {
  const trimmed = address.trimStart();
  if (/^data:image\//i.test(trimmed)) return trimmed;
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return undefined;
  }
  return url.protocol === 'http:' || url.protocol === 'https:' || url.protocol === 'blob:' ? url.href : undefined;
}

export const INSTAGRAM_DOMAIN = 'instagram.com';
export const INSTAGRAM_SHORT_DOMAIN = 'instagr.am';
export const TIKTOK_DOMAIN = 'tiktok.com';

/** Links that the embed viewer can show in place. */
export function isSocialMediaLink(text: string): boolean {
  return text.includes(INSTAGRAM_DOMAIN) || text.includes(INSTAGRAM_SHORT_DOMAIN) || text.includes(TIKTOK_DOMAIN);
}

const YOUTUBE_THUMBNAIL_HOST = 'https://i.ytimg.com';
const YOUTUBE_EMBED_HOST = 'https://www.youtube-nocookie.com';

// Identifiers come from chat text: encoding keeps one inside its path segment.
export function youtubeThumbnailUrl(videoId: string): string {
  return `${YOUTUBE_THUMBNAIL_HOST}/vi/${encodeURIComponent(videoId)}/hqdefault.jpg`;
}

export function youtubeEmbedUrl(videoId: string): string {
  return `${YOUTUBE_EMBED_HOST}/embed/${encodeURIComponent(videoId)}?autoplay=1`;
}
