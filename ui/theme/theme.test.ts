import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { availableFonts } from '../state/profile/identity';
import { buildAppTheme } from './appTheme';
import { colors } from './colors';
import { appFontStack, networkTextFontStack, NOTO_FAMILIES } from './fonts';
import { getPrimaryTheme, PRIMARY_THEME_NAMES } from './palettes';

const here = path.dirname(new URL(import.meta.url).pathname);
const themeCss = readFileSync(path.join(here, 'theme.css'), 'utf8');
const fontsCss = readFileSync(path.join(here, 'fonts.css'), 'utf8');

describe('schemes', () => {
  it.each([
    // dark flag, role, classes
    [false, 'bg', 'bg-gray-50'],
    [true, 'bg', 'bg-slate-950'],
    [false, 'navBg', 'bg-white border-gray-200'],
    [true, 'navBg', 'bg-slate-950 border-slate-800'],
    [true, 'mobileNavBg', 'bg-slate-900 border-slate-800'],
    [false, 'textMain', 'text-gray-800'],
    [true, 'textSec', 'text-slate-500'],
    [true, 'cardBg', 'bg-slate-800/50 hover:bg-slate-800'],
    [false, 'headerBg', 'bg-white'],
    [true, 'headerBg', 'bg-slate-900'],
    [true, 'modalBg', 'bg-slate-900 border-slate-700'],
    [false, 'modalOverlay', 'bg-black/60 backdrop-blur-sm'],
    [true, 'modalOverlay', 'bg-black/60 backdrop-blur-sm'],
  ] as const)('dark=%s %s is "%s"', (dark, role, classes) => {
    expect(buildAppTheme(dark, 'orange').theme[role]).toBe(classes);
  });

  it('gives the record the scheme flags and the chat colour table', () => {
    const light = buildAppTheme(false, 'blue');
    const dark = buildAppTheme(true, 'blue');
    expect([light.colorScheme, light.isDark, light.aresTheme.text.fg, light.aresTheme.global.green]).toEqual(['light', false, '#17212B', '#43A047']);
    expect([dark.colorScheme, dark.isDark, dark.aresTheme.global.black, dark.aresTheme.global.green]).toEqual(['dark', true, '#020618', '#58D68D']);
  });

  it.each([undefined, null, 'true', 1, {}])('a stored dark flag of the wrong type (%j) counts as light', (flag) => {
    expect(buildAppTheme(flag, 'orange').colorScheme).toBe('light');
  });

  it('returns the same record for the same inputs, so consumers do not redraw for nothing', () => {
    expect(buildAppTheme(true, 'pink')).toBe(buildAppTheme(true, 'pink'));
    expect(buildAppTheme(true, 'nope')).toBe(buildAppTheme(true, 'orange'));
  });
});

describe('primary palettes', () => {
  it.each([
    ['orange', 'bg-orange-500', 'bg-linear-to-br from-orange-500 to-red-600', '#f97316'],
    ['blue', 'bg-blue-500', 'bg-linear-to-br from-blue-500 to-cyan-600', '#3b82f6'],
    ['green', 'bg-green-500', 'bg-linear-to-br from-green-500 to-emerald-600', '#22c55e'],
    ['purple', 'bg-purple-500', 'bg-linear-to-br from-purple-500 to-fuchsia-600', '#a855f7'],
    ['pink', 'bg-pink-500', 'bg-linear-to-br from-pink-500 to-rose-600', '#ec4899'],
    ['red', 'bg-red-500', 'bg-linear-to-br from-red-500 to-orange-600', '#ef4444'],
  ])('%s', (name, bg, gradient, hex) => {
    const p = getPrimaryTheme(name);
    expect([p.name, p.bg, p.gradient, p.hex]).toEqual([name, bg, gradient, hex]);
    expect(p.lightBg).toBe(`bg-${name}-500/10`);
    expect(p.badge).toBe(`bg-${name}-500/10 text-${name}-500 border-${name}-500/20`);
    // the dark scheme's badge variant lives behind dark: (data-theme="dark")
    expect(p.badgeVelmora).toContain(`bg-${name}-600 dark:bg-${name}-500`);
    expect(p.badgeVelmora).toContain(`border-${name}-300/70 dark:border-${name}-300/60`);
  });

  it.each(['', 'Orange', 'teal', ' red', 'constructor', '__proto__', 42, null, undefined, ['red']])(
    'an unknown theme name (%j) gives orange',
    (name) => {
      expect(getPrimaryTheme(name)).toBe(getPrimaryTheme('orange'));
    },
  );

  it('with the dark scheme and red, the logo gradient runs from #fb2c36 to #f05100', () => {
    const { primary } = buildAppTheme(true, 'red');
    expect([primary.shades[500], primary.shades.end]).toEqual(['#fb2c36', '#f05100']);
    expect(primary.gradient).toBe('bg-linear-to-br from-red-500 to-orange-600');
  });
});

describe('theme.css pins the class names to the palette values', () => {
  const pinned = new Map([...themeCss.matchAll(/--color-([a-z]+)-(\d+):\s*(#[0-9a-f]{6});/g)].map((m) => [`${m[1]}-${m[2]}`, m[3]]));
  const scaleName = (key: string) => key.replace(/^([a-z]+)(\d+)$/, '$1-$2');

  it('every named colour of the scale', () => {
    for (const [key, hex] of Object.entries(colors)) {
      if (key === 'white' || key === 'black') continue;
      expect(pinned.get(scaleName(key)), key).toBe(hex);
    }
  });

  it('every shade the palettes use', () => {
    for (const name of PRIMARY_THEME_NAMES) {
      const p = getPrimaryTheme(name);
      const end = p.gradient.match(/to-([a-z]+-\d+)/)![1];
      expect([pinned.get(`${name}-300`), pinned.get(`${name}-500`), pinned.get(`${name}-600`), pinned.get(end)], name).toEqual([
        p.shades[300],
        p.shades[500],
        p.shades[600],
        p.shades.end,
      ]);
    }
  });
});

describe('fonts', () => {
  it.each([
    ['Fira Code', '"Fira Code", "Fira Code Fallback", monospace'],
    ['Dancing Script', '"Dancing Script", "Dancing Script Fallback", cursive'],
    ['Lora', '"Lora", "Lora Fallback", serif'],
    ['Comic Sans', '"Inter", "Inter Fallback", sans-serif'],
    ['', '"Inter", "Inter Fallback", sans-serif'],
    [7, '"Inter", "Inter Fallback", sans-serif'],
  ])('interface font %j', (name, stack) => {
    expect(appFontStack(name)).toBe(stack);
  });

  it('text from the network falls back through the Noto families', () => {
    expect(networkTextFontStack('Pacifico')).toBe(
      '"Pacifico", "Pacifico Fallback", "Noto Sans", "Noto Sans Fallback", "Noto Sans JP", "Noto Sans JP Fallback", ' +
        '"Noto Sans Symbols 2", "Noto Sans Symbols 2 Fallback", "Noto Color Emoji", "Noto Color Emoji Fallback", sans-serif',
    );
  });

  it('fonts.css declares every family with swapping faces, a fallback face, and files that exist', () => {
    const faces = [...fontsCss.matchAll(/@font-face\s*\{([^}]*)\}/g)].map((m) => m[1]);
    const family = (body: string) => body.match(/font-family:\s*"([^"]+)"/)![1];
    const shipped = new Set(faces.filter((f) => f.includes('url(')).map(family));
    const fallbacks = new Set(faces.filter((f) => f.includes('local(')).map(family));
    for (const name of [...availableFonts.map((f) => f.name), ...NOTO_FAMILIES]) {
      expect(shipped.has(name), name).toBe(true);
      expect(fallbacks.has(`${name} Fallback`), name).toBe(true);
    }
    for (const face of faces.filter((f) => f.includes('url('))) {
      expect(face).toContain('font-display: swap');
      const url = face.match(/url\("([^"]+)"\)/)![1];
      expect(url.startsWith('http') || url.startsWith('//'), url).toBe(false);
      expect(existsSync(path.join(here, url)), url).toBe(true);
    }
  });
});
