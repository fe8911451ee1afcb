import { describe, expect, it } from 'vitest';
import { magicAvatarSvg, makeMagicAvatar, randomSeed } from './magicAvatar';

describe('magic avatar', () => {
  it('draws the same face for the same seed as a percent-encoded SVG data address of 300 px', () => {
    const svg = magicAvatarSvg('k3x9');
    expect(svg.startsWith('data:image/svg+xml;utf8,')).toBe(true);
    const text = decodeURIComponent(svg.slice(svg.indexOf(',') + 1));
    expect(text).toMatch(/^<svg[^>]*width="300"[^>]*height="300"/);
    expect(magicAvatarSvg('k3x9')).toBe(svg);
    expect(magicAvatarSvg('otra')).not.toBe(svg);
  });

  it('seeds are a few base-36 characters', () => {
    for (let i = 0; i < 50; i++) expect(randomSeed()).toMatch(/^[0-9a-z]{1,7}$/);
  });

  it('hands the SVG to the rasterizer and gives null when drawing fails or throws', async () => {
    const seen: string[] = [];
    expect(await makeMagicAvatar('abc', async (svg) => (seen.push(svg), 'data:image/png;base64,UE5H'))).toBe('data:image/png;base64,UE5H');
    expect(seen).toEqual([magicAvatarSvg('abc')]);
    expect(await makeMagicAvatar('abc', async () => null)).toBeNull();
    expect(await makeMagicAvatar('abc', () => Promise.reject(new Error('tainted canvas')))).toBeNull();
  });
});
