// The dimmed, blurred layer under a dialog; pressing it (not the dialog on
// it) closes the dialog. The dialog sits above the notices at the window's
// bottom (app/ToastStack.tsx says how much room they take), so a notice never
// covers its buttons.
import type { CSSProperties, ReactNode } from 'react';
import { useTheme } from '../theme/useTheme';

/** The page variable holding the height the notices take at the window's bottom. */
export const TOAST_SPACE = '--toast-space';
/**
 * The part of a full-window layer its content is laid out in: above the
 * notices, scrolled when the content is taller.
 */
export const clearOfToasts: CSSProperties = {
  position: 'absolute',
  inset: 0,
  bottom: `var(${TOAST_SPACE}, 0px)`,
  overflowY: 'auto',
  display: 'flex',
  alignItems: 'safe center',
  justifyContent: 'center',
  padding: '1rem',
};

export function ModalOverlay({ testId, onClose, children }: { testId: string; onClose(): void; children: ReactNode }) {
  const { theme } = useTheme();
  return (
    <div
      data-testid={testId}
      className={`fixed inset-0 z-50 ${theme.modalOverlay}`}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget || (e.target as HTMLElement).dataset.overlayArea !== undefined) onClose();
      }}
    >
      <div data-overlay-area="" style={clearOfToasts}>
        {children}
      </div>
    </div>
  );
}
