#!/usr/bin/env node
// Writes ui/theme/fonts.css: the @font-face rules of every shipped interface
// font, taken from the @fontsource packages in ui/node_modules, plus one
// metric-matched fallback face per family.
//
//   node scripts/gen-fonts.mjs        (after npm install in ui/)
//
// Why generated and committed rather than importing the packages' CSS:
// - the families keep their plain names ("Inter", not "Inter Variable"), which
//   are the names the preferences store and the font picker use;
// - the twenty interface fonts ship only their Latin subsets (the chat text
//   stack falls back to the Noto families for every other script), which keeps
//   the executable smaller; the Noto families ship every subset;
// - the fallback faces need metrics measured from the font files.
// Each subset is its own file behind a unicode-range, so the web view fetches
// a file only when text on screen needs it: an unused family costs nothing at
// start-up.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const UI = path.join(ROOT, 'ui');
const OUT = path.join(UI, 'theme/fonts.css');
const require = createRequire(path.join(UI, 'package.json'));
const { fromFile } = await import(require.resolve('@capsizecss/unpack/fs'));

const LATIN = ['latin', 'latin-ext'];

// Local faces the fallbacks are measured against. DejaVu comes with fontconfig
// on Debian desktops; the Noto families fall back to the system's own copy.
const LOCAL = {
  'sans-serif': { names: ['DejaVu Sans', 'DejaVuSans'], file: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf' },
  serif: { names: ['DejaVu Serif', 'DejaVuSerif'], file: '/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf' },
  monospace: { names: ['DejaVu Sans Mono', 'DejaVuSansMono'], file: '/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf' },
  cursive: { names: ['DejaVu Sans', 'DejaVuSans'], file: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf' },
  'noto-sans': { names: ['Noto Sans', 'NotoSans-Regular'], file: '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf' },
};

// family, package, CSS files of the package to take faces from, subsets
// (null: all), generic family, local fallback (key of LOCAL, or a list of
// local names used as they are, without metric overrides).
const FAMILIES = [
  ['Inter', '@fontsource-variable/inter', ['wght.css'], LATIN, 'sans-serif'],
  ['Poppins', '@fontsource/poppins', ['400.css', '500.css', '600.css', '700.css'], LATIN, 'sans-serif'],
  ['Montserrat', '@fontsource-variable/montserrat', ['wght.css'], LATIN, 'sans-serif'],
  ['Nunito', '@fontsource-variable/nunito', ['wght.css'], LATIN, 'sans-serif'],
  ['Roboto', '@fontsource-variable/roboto', ['wght.css'], LATIN, 'sans-serif'],
  ['Playfair Display', '@fontsource-variable/playfair-display', ['wght.css'], LATIN, 'serif'],
  ['Lora', '@fontsource-variable/lora', ['wght.css'], LATIN, 'serif'],
  ['Quicksand', '@fontsource-variable/quicksand', ['wght.css'], LATIN, 'sans-serif'],
  ['Fira Code', '@fontsource-variable/fira-code', ['wght.css'], LATIN, 'monospace'],
  ['Caveat', '@fontsource-variable/caveat', ['wght.css'], LATIN, 'cursive'],
  ['Oswald', '@fontsource-variable/oswald', ['wght.css'], LATIN, 'sans-serif'],
  ['Raleway', '@fontsource-variable/raleway', ['wght.css'], LATIN, 'sans-serif'],
  ['Ubuntu', '@fontsource/ubuntu', ['400.css', '500.css', '700.css'], LATIN, 'sans-serif'],
  ['Merriweather', '@fontsource/merriweather', ['400.css', '700.css'], LATIN, 'serif'],
  ['Open Sans', '@fontsource-variable/open-sans', ['wght.css'], LATIN, 'sans-serif'],
  ['Lato', '@fontsource/lato', ['400.css', '700.css'], LATIN, 'sans-serif'],
  ['Rubik', '@fontsource-variable/rubik', ['wght.css'], LATIN, 'sans-serif'],
  ['Work Sans', '@fontsource-variable/work-sans', ['wght.css'], LATIN, 'sans-serif'],
  ['Pacifico', '@fontsource/pacifico', ['400.css'], LATIN, 'cursive'],
  ['Dancing Script', '@fontsource-variable/dancing-script', ['wght.css'], LATIN, 'cursive'],
  ['Noto Sans', '@fontsource-variable/noto-sans', ['wght.css', 'wght-italic.css'], null, 'noto-sans'],
  ['Noto Sans JP', '@fontsource-variable/noto-sans-jp', ['wght.css'], null, ['Noto Sans CJK JP', 'NotoSansCJKjp-Regular']],
  ['Noto Sans Symbols 2', '@fontsource/noto-sans-symbols-2', ['400.css'], null, ['Noto Sans Symbols2', 'NotoSansSymbols2-Regular']],
  ['Noto Color Emoji', '@fontsource/noto-color-emoji', ['400.css'], null, ['Noto Color Emoji', 'NotoColorEmoji']],
];

function packageDir(pkg) {
  return path.dirname(require.resolve(`${pkg}/package.json`));
}

/** The @font-face blocks of a fontsource CSS file, with their subset names. */
function faces(cssPath) {
  const css = readFileSync(cssPath, 'utf8');
  const out = [];
  const re = /\/\*\s*([^*]+?)\s*\*\/\s*@font-face\s*\{([^}]*)\}/g;
  for (let m; (m = re.exec(css)); ) {
    const body = m[2];
    const get = (prop) => body.match(new RegExp(`${prop}:\\s*([^;]+);`))?.[1].trim();
    const src = get('src');
    const woff2 = src?.match(/url\(\.\/files\/([^)]+\.woff2)\)/)?.[1];
    if (!woff2) continue;
    out.push({
      comment: m[1],
      file: woff2,
      style: get('font-style') ?? 'normal',
      weight: get('font-weight') ?? '400',
      range: get('unicode-range'),
      variable: /woff2-variations/.test(src),
    });
  }
  return out;
}

function subsetOf(face, id) {
  // "<id>-<subset>-<weight|wght>-<style>": the comment is that name.
  const rest = face.comment.slice(id.length + 1);
  return rest.replace(/-(wght|\d{3})-(normal|italic)$/, '');
}

const pct = (x) => `${(x * 100).toFixed(2)}%`;

async function fallbackRule(name, generic, primaryFile) {
  if (Array.isArray(generic)) {
    return `@font-face {\n  font-family: "${name} Fallback";\n  src: ${generic.map((n) => `local("${n}")`).join(', ')};\n}\n`;
  }
  const local = LOCAL[generic];
  if (!existsSync(local.file)) throw new Error(`missing ${local.file}: install fonts-dejavu-core and fonts-noto-core`);
  const [primary, fallback] = await Promise.all([fromFile(primaryFile), fromFile(local.file)]);
  // The fallback is scaled so its average letter width matches the web font's,
  // then ascent, descent and line gap are set to the web font's, so the swap
  // moves nothing on screen.
  const size = primary.xWidthAvg / primary.unitsPerEm / (fallback.xWidthAvg / fallback.unitsPerEm);
  const em = primary.unitsPerEm * size;
  return (
    `@font-face {\n  font-family: "${name} Fallback";\n` +
    `  src: ${local.names.map((n) => `local("${n}")`).join(', ')};\n` +
    `  size-adjust: ${pct(size)};\n` +
    `  ascent-override: ${pct(primary.ascent / em)};\n` +
    `  descent-override: ${pct(Math.abs(primary.descent) / em)};\n` +
    `  line-gap-override: ${pct(primary.lineGap / em)};\n}\n`
  );
}

const relFromTheme = (abs) => path.relative(path.dirname(OUT), abs).split(path.sep).join('/');

let css =
  '/* Generated by scripts/gen-fonts.mjs from the @fontsource packages; do not edit. */\n' +
  '/* Every face is font-display: swap, one file per subset behind its unicode-range. */\n\n';
const summary = [];
for (const [name, pkg, files, subsets, generic] of FAMILIES) {
  const dir = packageDir(pkg);
  const id = path.basename(pkg);
  let count = 0;
  let latinFile = null;
  for (const cssFile of files) {
    for (const face of faces(path.join(dir, cssFile))) {
      const subset = subsetOf(face, id);
      if (subsets && !subsets.includes(subset)) continue;
      const abs = path.join(dir, 'files', face.file);
      if (!existsSync(abs)) throw new Error(`missing ${abs}`);
      if (subset === 'latin' && face.style === 'normal' && !latinFile) latinFile = abs;
      css +=
        `@font-face {\n  font-family: "${name}";\n  font-style: ${face.style};\n  font-display: swap;\n` +
        `  font-weight: ${face.weight};\n  src: url("${relFromTheme(abs)}") format("${face.variable ? 'woff2-variations' : 'woff2'}");\n` +
        (face.range ? `  unicode-range: ${face.range};\n` : '') +
        '}\n';
      count++;
    }
  }
  if (count === 0) throw new Error(`no faces for ${name}`);
  css += await fallbackRule(name, generic, latinFile);
  css += '\n';
  summary.push(`${name}: ${count} faces`);
}
writeFileSync(OUT, css);
console.log(`wrote ${path.relative(ROOT, OUT)}\n  ${summary.join('\n  ')}`);
