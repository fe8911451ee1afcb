// The public web site's crawler files and social-card picture, written by the
// interface build (vite.config.ts). The site's address is the build setting
// VELMORA_SITE_URL; without one no absolute address is written: the picture
// is named by its path, robots.txt carries only the crawl rules, and there is
// no sitemap (a sitemap names its pages by absolute address only).

/** The start page and the room list may be indexed; chats and settings are private to each person. */
const CRAWL_RULES = ['Allow: /', 'Disallow: /chats', 'Disallow: /chats/*', 'Disallow: /settings', 'Disallow: /settings/*'];

/** The pages the sitemap names. */
export const SITEMAP_PAGES: readonly { path: string; changefreq: string; priority: string }[] = [
  { path: '/', changefreq: 'weekly', priority: '1' },
  { path: '/chatrooms', changefreq: 'weekly', priority: '0.7' },
];

/** The social-card picture of the start document. */
export const SOCIAL_IMAGE_PATH = '/og-image.png';

/** `siteUrl` is the checked setting (an origin ending in "/") or empty. */
export function socialImageUrl(siteUrl: string): string {
  return siteUrl ? new URL(SOCIAL_IMAGE_PATH, siteUrl).href : SOCIAL_IMAGE_PATH;
}

export function robotsTxt(siteUrl: string): string {
  const lines = ['User-agent: *', ...CRAWL_RULES];
  if (siteUrl) lines.push('', `Sitemap: ${new URL('/sitemap.xml', siteUrl).href}`);
  return `${lines.join('\n')}\n`;
}

/** The sitemap, or null without a site address. */
export function sitemapXml(siteUrl: string): string | null {
  if (!siteUrl) return null;
  const entries = SITEMAP_PAGES.map(
    (page) =>
      `  <url>\n    <loc>${new URL(page.path, siteUrl).href}</loc>\n    <changefreq>${page.changefreq}</changefreq>\n    <priority>${page.priority}</priority>\n  </url>\n`,
  );
  return `<?xml version="1.0" encoding="UTF-8"?>\n<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n${entries.join('')}</urlset>\n`;
}
