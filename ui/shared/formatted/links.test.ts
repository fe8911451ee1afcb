import { describe, expect, it } from 'vitest';
import { planEmbed } from './embed';
import { isSocialMediaLink, linkTarget, safeHref, safeImageSrc, youtubeEmbedUrl, youtubeThumbnailUrl } from './links';

describe('link targets', () => {
  it.each([
    ['https://example.org/a?b=1', 'https://example.org/a?b=1'],
    ['http://example.org', 'http://example.org/'],
    ['www.example.org/x', 'http://www.example.org/x'],
    ['javascript:alert(1)', null],
    ['httpjavascript:alert(1)', null],
    ['http:alert(1)', 'http://alert(1)/'],
  ])('%s → %s', (text, expected) => {
    expect(linkTarget(text)).toBe(expected);
  });

  it.each([
    ['mailto:ana@example.org', 'mailto:ana@example.org'],
    ['tel:+34600000000', 'tel:+34600000000'],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    ['data:text/html,<script>alert(1)</script>', null],
    ['file:///etc/passwd', null],
    ['velmora://app/index.html', null],
    ['/relative', null],
  ])('only http, https, mailto and tel leave the program: %s', (address, expected) => {
    expect(safeHref(address)).toBe(expected);
  });

  it.each([
    ['https://e.org/a.png', 'https://e.org/a.png'],
    ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['blob:http://127.0.0.1/x', 'blob:http://127.0.0.1/x'],
    ['javascript:alert(1)', undefined],
    ['data:text/html,<b>', undefined],
    ['not an address', undefined],
  ])('picture sources: %s', (address, expected) => {
    expect(safeImageSrc(address)).toBe(expected);
  });

  it('social media links and video addresses', () => {
    expect(isSocialMediaLink('https://www.instagram.com/p/abc')).toBe(true);
    expect(isSocialMediaLink('https://instagr.am/p/abc')).toBe(true);
    expect(isSocialMediaLink('https://vm.tiktok.com/x')).toBe(true);
    expect(isSocialMediaLink('https://example.org')).toBe(false);
    expect(youtubeThumbnailUrl('dQw4w9WgXcQ')).toBe('https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg');
    expect(youtubeEmbedUrl('dQw4w9WgXcQ')).toBe('https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ?autoplay=1');
    // an identifier from chat text cannot leave its path segment
    expect(youtubeThumbnailUrl('../../x/y:z')).toBe('https://i.ytimg.com/vi/..%2F..%2Fx%2Fy%3Az/hqdefault.jpg');
  });
});

describe('planEmbed', () => {
  it.each([
    [
      'https://www.tiktok.com/@ana/video/7234567890123',
      { kind: 'frame', src: 'https://www.tiktok.com/embed/v2/7234567890123', title: 'TikTok video', background: 'black' },
    ],
    ['tiktok.com/@ana/video/42?lang=es', { kind: 'frame', src: 'https://www.tiktok.com/embed/v2/42', title: 'TikTok video', background: 'black' }],
    ['https://www.tiktok.com/@ana', { kind: 'link', label: 'Abrir TikTok', href: 'https://www.tiktok.com/@ana' }],
    ['https://vm.tiktok.com/ZMabc/', { kind: 'link', label: 'Abrir TikTok', href: 'https://vm.tiktok.com/ZMabc/' }],
    [
      'https://www.instagram.com/p/Cx_1-a/',
      { kind: 'frame', src: 'https://www.instagram.com/p/Cx_1-a/embed/captioned', title: 'Instagram post', background: 'white' },
    ],
    [
      'https://instagram.com/REEL/abc//',
      { kind: 'frame', src: 'https://www.instagram.com/REEL/abc/embed/captioned', title: 'Instagram post', background: 'white' },
    ],
    [
      'instagr.am/tv/xyz?utm=1',
      { kind: 'frame', src: 'https://www.instagram.com/tv/xyz/embed/captioned', title: 'Instagram post', background: 'white' },
    ],
    ['https://www.instagram.com/ana/', { kind: 'link', label: 'Abrir Instagram', href: 'https://www.instagram.com/ana/' }],
    ['https://www.instagram.com/p/', { kind: 'link', label: 'Abrir Instagram', href: 'https://www.instagram.com/p/' }],
    ['https://example.org/x', { kind: 'link', label: 'Abrir enlace', href: 'https://example.org/x' }],
    // cannot be parsed even with https:// in front: the raw text, and only if it is a safe address itself
    ['http://[instagram.com', { kind: 'link', label: 'Abrir enlace', href: null }],
    ['javascript:alert(1)//tiktok.com', { kind: 'link', label: 'Abrir enlace', href: null }],
  ])('%s', (address, expected) => {
    expect(planEmbed(address)).toEqual(expected);
  });

  it('a hostile host never changes where the frame points', () => {
    const plan = planEmbed('https://tiktok.com.evil.example/video/123');
    expect(plan).toEqual({ kind: 'frame', src: 'https://www.tiktok.com/embed/v2/123', title: 'TikTok video', background: 'black' });
  });
});
