// The six primary palettes. Every role is a Tailwind class list written out in
// full (Tailwind only generates classes it finds literally in the sources), so
// the tables are long on purpose. `badgeVelmora` carries its dark-scheme
// variant through `dark:` classes, which apply only under a root marked
// data-theme="dark" (see theme.css).

export const PRIMARY_THEME_NAMES = ['orange', 'blue', 'green', 'purple', 'pink', 'red'] as const;
export type PrimaryThemeName = (typeof PRIMARY_THEME_NAMES)[number];

export interface PrimaryShades {
  /** The 300, 500 and 600 shades and the gradient's end colour, as hex. */
  300: string;
  500: string;
  600: string;
  end: string;
}

export interface PrimaryTheme {
  name: PrimaryThemeName;
  bg: string;
  bgHover: string;
  fill: string;
  text: string;
  textHover: string;
  textGroupHover: string;
  border: string;
  borderFocus: string;
  borderHover: string;
  borderFocusWithin: string;
  ring: string;
  ringActive: string;
  ringFocusWithin: string;
  lightBg: string;
  shadow: string;
  /** Top-left to bottom-right gradient from the 500 shade to the end colour. */
  gradient: string;
  badge: string;
  badgeVelmora: string;
  /** Swatch colour for pickers. */
  hex: string;
  shades: PrimaryShades;
}

const BADGE_MOTION = 'shadow-md ring-1 transition duration-200 ease-out hover:-translate-y-0.5 hover:shadow-lg hover:brightness-110';

const PALETTES: Readonly<Record<PrimaryThemeName, PrimaryTheme>> = Object.freeze({
  orange: {
    name: 'orange',
    bg: 'bg-orange-500',
    bgHover: 'hover:bg-orange-600',
    fill: 'fill-orange-500',
    text: 'text-orange-500',
    textHover: 'hover:text-orange-500',
    textGroupHover: 'group-hover:text-orange-500',
    border: 'border-orange-500',
    borderFocus: 'focus:border-orange-500',
    borderHover: 'hover:border-orange-500/50',
    borderFocusWithin: 'focus-within:border-orange-500',
    ring: 'focus:ring-orange-500',
    ringActive: 'ring-orange-500',
    ringFocusWithin: 'focus-within:ring-orange-500',
    lightBg: 'bg-orange-500/10',
    shadow: 'shadow-orange-500/30',
    gradient: 'bg-linear-to-br from-orange-500 to-red-600',
    badge: 'bg-orange-500/10 text-orange-500 border-orange-500/20',
    badgeVelmora: `bg-orange-600 dark:bg-orange-500 text-white font-semibold border border-orange-300/70 dark:border-orange-300/60 ring-white/30 dark:ring-black/25 ${BADGE_MOTION}`,
    hex: '#f97316',
    shades: { 300: '#ffb96d', 500: '#fe6e00', 600: '#f05100', end: '#e40014' },
  },
  blue: {
    name: 'blue',
    bg: 'bg-blue-500',
    bgHover: 'hover:bg-blue-600',
    fill: 'fill-blue-500',
    text: 'text-blue-500',
    textHover: 'hover:text-blue-500',
    textGroupHover: 'group-hover:text-blue-500',
    border: 'border-blue-500',
    borderFocus: 'focus:border-blue-500',
    borderHover: 'hover:border-blue-500/50',
    borderFocusWithin: 'focus-within:border-blue-500',
    ring: 'focus:ring-blue-500',
    ringActive: 'ring-blue-500',
    ringFocusWithin: 'focus-within:ring-blue-500',
    lightBg: 'bg-blue-500/10',
    shadow: 'shadow-blue-500/30',
    gradient: 'bg-linear-to-br from-blue-500 to-cyan-600',
    badge: 'bg-blue-500/10 text-blue-500 border-blue-500/20',
    badgeVelmora: `bg-blue-600 dark:bg-blue-500 text-white font-semibold border border-blue-300/70 dark:border-blue-300/60 ring-white/30 dark:ring-black/25 ${BADGE_MOTION}`,
    hex: '#3b82f6',
    shades: { 300: '#90c5ff', 500: '#3080ff', 600: '#155dfc', end: '#0092b5' },
  },
  green: {
    name: 'green',
    bg: 'bg-green-500',
    bgHover: 'hover:bg-green-600',
    fill: 'fill-green-500',
    text: 'text-green-500',
    textHover: 'hover:text-green-500',
    textGroupHover: 'group-hover:text-green-500',
    border: 'border-green-500',
    borderFocus: 'focus:border-green-500',
    borderHover: 'hover:border-green-500/50',
    borderFocusWithin: 'focus-within:border-green-500',
    ring: 'focus:ring-green-500',
    ringActive: 'ring-green-500',
    ringFocusWithin: 'focus-within:ring-green-500',
    lightBg: 'bg-green-500/10',
    shadow: 'shadow-green-500/30',
    gradient: 'bg-linear-to-br from-green-500 to-emerald-600',
    badge: 'bg-green-500/10 text-green-500 border-green-500/20',
    badgeVelmora: `bg-green-600 dark:bg-green-500 text-white font-semibold border border-green-300/70 dark:border-green-300/60 ring-white/30 dark:ring-black/25 ${BADGE_MOTION}`,
    hex: '#22c55e',
    shades: { 300: '#7bf1a8', 500: '#00c758', 600: '#00a544', end: '#009767' },
  },
  purple: {
    name: 'purple',
    bg: 'bg-purple-500',
    bgHover: 'hover:bg-purple-600',
    fill: 'fill-purple-500',
    text: 'text-purple-500',
    textHover: 'hover:text-purple-500',
    textGroupHover: 'group-hover:text-purple-500',
    border: 'border-purple-500',
    borderFocus: 'focus:border-purple-500',
    borderHover: 'hover:border-purple-500/50',
    borderFocusWithin: 'focus-within:border-purple-500',
    ring: 'focus:ring-purple-500',
    ringActive: 'ring-purple-500',
    ringFocusWithin: 'focus-within:ring-purple-500',
    lightBg: 'bg-purple-500/10',
    shadow: 'shadow-purple-500/30',
    gradient: 'bg-linear-to-br from-purple-500 to-fuchsia-600',
    badge: 'bg-purple-500/10 text-purple-500 border-purple-500/20',
    badgeVelmora: `bg-purple-600 dark:bg-purple-500 text-white font-semibold border border-purple-300/70 dark:border-purple-300/60 ring-white/30 dark:ring-black/25 ${BADGE_MOTION}`,
    hex: '#a855f7',
    shades: { 300: '#d9b3ff', 500: '#ac4bff', 600: '#9810fa', end: '#c600db' },
  },
  pink: {
    name: 'pink',
    bg: 'bg-pink-500',
    bgHover: 'hover:bg-pink-600',
    fill: 'fill-pink-500',
    text: 'text-pink-500',
    textHover: 'hover:text-pink-500',
    textGroupHover: 'group-hover:text-pink-500',
    border: 'border-pink-500',
    borderFocus: 'focus:border-pink-500',
    borderHover: 'hover:border-pink-500/50',
    borderFocusWithin: 'focus-within:border-pink-500',
    ring: 'focus:ring-pink-500',
    ringActive: 'ring-pink-500',
    ringFocusWithin: 'focus-within:ring-pink-500',
    lightBg: 'bg-pink-500/10',
    shadow: 'shadow-pink-500/30',
    gradient: 'bg-linear-to-br from-pink-500 to-rose-600',
    badge: 'bg-pink-500/10 text-pink-500 border-pink-500/20',
    badgeVelmora: `bg-pink-600 dark:bg-pink-500 text-white font-semibold border border-pink-300/70 dark:border-pink-300/60 ring-white/30 dark:ring-black/25 ${BADGE_MOTION}`,
    hex: '#ec4899',
    shades: { 300: '#fda5d5', 500: '#f6339a', 600: '#e30076', end: '#e70044' },
  },
  red: {
    name: 'red',
    bg: 'bg-red-500',
    bgHover: 'hover:bg-red-600',
    fill: 'fill-red-500',
    text: 'text-red-500',
    textHover: 'hover:text-red-500',
    textGroupHover: 'group-hover:text-red-500',
    border: 'border-red-500',
    borderFocus: 'focus:border-red-500',
    borderHover: 'hover:border-red-500/50',
    borderFocusWithin: 'focus-within:border-red-500',
    ring: 'focus:ring-red-500',
    ringActive: 'ring-red-500',
    ringFocusWithin: 'focus-within:ring-red-500',
    lightBg: 'bg-red-500/10',
    shadow: 'shadow-red-500/30',
    gradient: 'bg-linear-to-br from-red-500 to-orange-600',
    badge: 'bg-red-500/10 text-red-500 border-red-500/20',
    badgeVelmora: `bg-red-600 dark:bg-red-500 text-white font-semibold border border-red-300/70 dark:border-red-300/60 ring-white/30 dark:ring-black/25 ${BADGE_MOTION}`,
    hex: '#ef4444',
    shades: { 300: '#ffa3a3', 500: '#fb2c36', 600: '#e40014', end: '#f05100' },
  },
});

export function isPrimaryThemeName(name: unknown): name is PrimaryThemeName {
  return typeof name === 'string' && (PRIMARY_THEME_NAMES as readonly string[]).includes(name);
}

/** The palette for a theme name; anything that is not one of the six gives orange. */
export function getPrimaryTheme(name: unknown): PrimaryTheme {
  return PALETTES[isPrimaryThemeName(name) ? name : 'orange'];
}
