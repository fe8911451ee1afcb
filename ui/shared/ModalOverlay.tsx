// The dimmed, blurred layer under a dialog; pressing it (not the dialog on
// it) closes the dialog.
import type { ReactNode } from 'react';
import { useTheme } from '../theme/useTheme';

export function ModalOverlay({ testId, onClose, children }: { testId: string; onClose(): void; children: ReactNode }) {
  const { theme } = useTheme();
  return (
    <div
      data-testid={testId}
      className={`fixed inset-0 z-50 flex items-center justify-center p-4 ${theme.modalOverlay}`}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      {children}
    </div>
  );
}
