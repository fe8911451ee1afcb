// What the embed viewer shows for a social-media address: an embedded player
// for a TikTok video or an Instagram post, reel or video, otherwise a button
// that opens the address outside.
import { t } from '../../i18n';
import { INSTAGRAM_DOMAIN, INSTAGRAM_SHORT_DOMAIN, TIKTOK_DOMAIN, safeHref } from './links';

export type EmbedPlan =
  { kind: 'frame'; src: string; title: string; background: 'black' | 'white' } | { kind: 'link'; label: string; href: string | null };

const TIKTOK_EMBED = 'https://www.tiktok.com/embed/v2/';
const INSTAGRAM_WEB = 'https://www.instagram.com';

const TIKTOK_VIDEO = /\/video\/(\d+)/;
const INSTAGRAM_POST = /^\/(?:p|reel|tv)\/[A-Za-z0-9_-]+/i;

export function planEmbed(address: string): EmbedPlan {
  const absolute = address.startsWith('http://') || address.startsWith('https://') ? address : `https://${address}`;
  let url: URL;
  try {
    url = new URL(absolute);
  } catch {
    // The raw text, but only if it is itself a safe outbound address.
    return { kind: 'link', label: t('embed.openLink'), href: safeHref(address) };
  }
  const host = url.hostname.replace('www.', '');
  if (host.includes(TIKTOK_DOMAIN)) {
    const video = TIKTOK_VIDEO.exec(url.pathname);
    if (video) return { kind: 'frame', src: TIKTOK_EMBED + video[1], title: t('embed.tiktokVideo'), background: 'black' };
    return { kind: 'link', label: t('embed.openTiktok'), href: safeHref(url.href) };
  }
  if (host.includes(INSTAGRAM_DOMAIN) || host.includes(INSTAGRAM_SHORT_DOMAIN)) {
    const path = url.pathname.replace(/\/+$/, '');
    const post = INSTAGRAM_POST.exec(path);
    if (post) return { kind: 'frame', src: `${INSTAGRAM_WEB}${post[0]}/embed/captioned`, title: t('embed.instagramPost'), background: 'white' };
    return { kind: 'link', label: t('embed.openInstagram'), href: safeHref(url.href) };
  }
  return { kind: 'link', label: t('embed.openLink'), href: safeHref(url.href) };
}
