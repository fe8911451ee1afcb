// The "magic" avatar: a face drawn by the avataaars style of DiceBear (bundled,
// nothing fetched) from a random seed, turned into a PNG so every client can
// show it.
import { createAvatar } from '@dicebear/core';
import * as avataaars from '@dicebear/avataaars';

export const MAGIC_AVATAR_SIZE = 300;

/** A few random base-36 characters (digits and lower-case letters). */
export function randomSeed(): string {
  return Math.random().toString(36).slice(2, 9) || '0';
}

/** The avatar for a seed as "data:image/svg+xml;utf8," + the percent-encoded SVG. */
export function magicAvatarSvg(seed: string): string {
  return createAvatar(avataaars, { seed, size: MAGIC_AVATAR_SIZE }).toDataUri();
}

/**
 * Draws an SVG data address on a cleared size × size canvas and returns the
 * canvas as a PNG data URL; null when there is no canvas or the SVG does not load.
 */
export function rasterizeSvg(svgDataUrl: string, size: number = MAGIC_AVATAR_SIZE): Promise<string | null> {
  return new Promise((resolve) => {
    const canvas = document.createElement('canvas');
    canvas.width = size;
    canvas.height = size;
    const ctx = canvas.getContext('2d');
    if (!ctx) {
      resolve(null);
      return;
    }
    const img = new Image();
    img.onload = () => {
      try {
        ctx.clearRect(0, 0, size, size);
        ctx.drawImage(img, 0, 0, size, size);
        const png = canvas.toDataURL('image/png');
        resolve(png.startsWith('data:image/png') ? png : null);
      } catch {
        resolve(null);
      }
    };
    img.onerror = () => resolve(null);
    img.src = svgDataUrl;
  });
}

/** A new magic avatar as a PNG data URL, or null when it could not be drawn. */
export async function makeMagicAvatar(
  seed: string = randomSeed(),
  rasterize: (svg: string) => Promise<string | null> = rasterizeSvg,
): Promise<string | null> {
  try {
    return await rasterize(magicAvatarSvg(seed));
  } catch {
    return null;
  }
}
