import { useTheme } from '../../theme/useTheme';

/** The 4 × 32 px primary bar against the rail's left edge that marks the current item. */
export function ActiveBar() {
  const { primary } = useTheme();
  return (
    <span aria-hidden="true" data-testid="active-bar" className={`absolute left-0 top-1/2 h-8 w-1 -translate-y-1/2 rounded-r-full ${primary.bg}`} />
  );
}
