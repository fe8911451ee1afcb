// The dimmed, blurred layer under a dialog; pressing it (not the dialog on
// it) closes the dialog. The dialog sits above the notices at the window's
// bottom (app/ToastStack.tsx says how much room they take), so a notice never
// covers its buttons.
import type { CSSProperties, ReactNode } from 'react';

/** The page variable holding the height the notices take at the window's bottom. */
export const TOAST_SPACE = '--toast-space';
/** Keeps a full-window layer's content above the notices. */
export const clearOfToasts: CSSProperties = { paddingBottom: `max(1rem, var(${TOAST_SPACE}, 0px))` };
import { useTheme } from '../theme/useTheme';

export function ModalOverlay({ testId, onClose, children }: { testId: string; onClose(): void; children: ReactNode }) {
  const { theme } = useTheme();
  return (
    <div
      data-testid={testId}
      className={`fixed inset-0 z-50 flex items-center justify-center p-4 ${theme.modalOverlay}`}
      style={clearOfToasts}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      {children}
    </div>
  );
}
