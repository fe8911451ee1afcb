// The theme as a pure function of the two preferences, so it can be built and
// tested without React. The hook in useTheme.ts only selects the inputs.
import { getPrimaryTheme, type PrimaryTheme } from './palettes';
import { aresDark, aresLight, themeRoles, type AresTheme, type ColorScheme, type ThemeRoles } from './schemes';

export interface AppTheme {
  theme: Readonly<ThemeRoles>;
  colorScheme: ColorScheme;
  isDark: boolean;
  primary: PrimaryTheme;
  aresTheme: Readonly<AresTheme>;
}

const cache = new Map<string, AppTheme>();

/**
 * The theme record for a dark flag and a theme name. The same inputs give the
 * same object, so components that depend on it do not redraw for nothing.
 * A dark flag that is not a boolean counts as light.
 */
export function buildAppTheme(enableDarkMode: unknown, appTheme: unknown): AppTheme {
  const isDark = enableDarkMode === true;
  const primary = getPrimaryTheme(appTheme);
  const key = `${isDark ? 'dark' : 'light'}:${primary.name}`;
  let result = cache.get(key);
  if (!result) {
    result = Object.freeze({
      theme: themeRoles(isDark),
      colorScheme: isDark ? 'dark' : 'light',
      isDark,
      primary,
      aresTheme: isDark ? aresDark : aresLight,
    });
    cache.set(key, result);
  }
  return result;
}
