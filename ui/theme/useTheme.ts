import { preferences } from '../state/profile/preferences';
import { buildAppTheme, type AppTheme } from './appTheme';

/**
 * The theme hook: colours for the current scheme and primary palette. Redraws
 * the caller when `enableDarkMode` or `appTheme` changes, and only then.
 */
export function useTheme(): AppTheme {
  const dark = preferences((s) => s.enableDarkMode);
  const name = preferences((s) => s.appTheme);
  return buildAppTheme(dark, name);
}
