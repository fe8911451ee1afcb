// The crawler files of the public site, with and without its address.
import { describe, expect, it } from 'vitest';
import { robotsTxt, sitemapXml } from './siteFiles';

const RULES = ['User-agent: *', 'Allow: /', 'Disallow: /chats', 'Disallow: /chats/*', 'Disallow: /settings', 'Disallow: /settings/*'];

describe('robots.txt', () => {
  it.each([
    ['', [...RULES]],
    ['https://chat.example.org/', [...RULES, '', 'Sitemap: https://chat.example.org/sitemap.xml']],
    ['http://127.0.0.1:8080/', [...RULES, '', 'Sitemap: http://127.0.0.1:8080/sitemap.xml']],
  ])('for the site %j', (siteUrl, lines) => {
    expect(robotsTxt(siteUrl)).toBe(`${lines.join('\n')}\n`);
  });
});

describe('sitemap.xml', () => {
  it('is not written without a site: a sitemap names its pages by full address only', () => {
    expect(sitemapXml('')).toBeNull();
  });

  it('names the start page and the room list, weekly, by full address', () => {
    const doc = new DOMParser().parseFromString(sitemapXml('https://chat.example.org/')!, 'application/xml');
    expect(doc.querySelector('parsererror')).toBeNull();
    expect(doc.documentElement.namespaceURI).toBe('http://www.sitemaps.org/schemas/sitemap/0.9');
    const pages = [...doc.getElementsByTagName('url')].map((url) =>
      ['loc', 'changefreq', 'priority'].map((tag) => url.getElementsByTagName(tag)[0]?.textContent),
    );
    expect(pages).toEqual([
      ['https://chat.example.org/', 'weekly', '1'],
      ['https://chat.example.org/chatrooms', 'weekly', '0.7'],
    ]);
  });
});
