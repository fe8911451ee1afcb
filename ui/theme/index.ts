// Theme and appearance: one place for every screen's colours and fonts.
//
//   const { theme, colorScheme, isDark, primary, aresTheme } = useTheme();
//
// - theme: colour roles of the current scheme as Tailwind class lists
//   (bg, navBg, mobileNavBg, textMain, textSec, border, cardBg, cardBorder,
//   chatBg, headerBg, inputBg, bubbleOther, bubbleSystem, sidebarBg, itemHover,
//   topicContainerBg, modalBg, modalOverlay). Roles that name a border give only
//   its colour: add the side yourself, e.g. `border-b ${theme.border}`.
// - colorScheme: "light" | "dark"; isDark: the `enableDarkMode` preference.
// - primary: the palette of `appTheme` (getPrimaryTheme; unknown names give
//   orange): bg, bgHover, fill, text, textHover, textGroupHover, border,
//   borderFocus, borderHover, borderFocusWithin, ring, ringActive,
//   ringFocusWithin, lightBg (the light tint), shadow (add a shadow size, e.g.
//   `shadow-lg ${primary.shadow}`), gradient (includes bg-linear-to-br), badge,
//   badgeVelmora (add a border radius and padding), hex (swatch), and
//   shades {300, 500, 600, end} as hex for canvas or inline styles.
// - aresTheme: chat colour table, hex: text.fg, global.black/white/green.
//
// The hook redraws its caller when `enableDarkMode` or `appTheme` changes;
// buildAppTheme(dark, name) is the same without React. Style rules for the
// dark scheme only: Tailwind's `dark:` variant, which applies under
// <html data-theme="dark"> (set by the start-up step) and nowhere else.
// Scroll bars: the `scrollbar-thin` and `scrollbar-hidden` utilities.
// Fonts: appFontStack(appFont) for the interface font (the frame sets it for
// everything inside), networkTextFontStack(appFont) for chat text, room names
// and server badges. Colour names as hex: `colors` (colors.slate800 …).
export { useTheme } from './useTheme';
export { buildAppTheme, type AppTheme } from './appTheme';
export { getPrimaryTheme, isPrimaryThemeName, PRIMARY_THEME_NAMES, type PrimaryTheme, type PrimaryThemeName } from './palettes';
export { lightTheme, darkTheme, aresLight, aresDark, type ThemeRoles, type AresTheme, type ColorScheme } from './schemes';
export { colors } from './colors';
export { appFontStack, networkTextFontStack, NOTO_FAMILIES } from './fonts';
export { DarkModeToggle } from './DarkModeToggle';
