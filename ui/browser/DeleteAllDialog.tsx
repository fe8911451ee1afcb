// "Eliminar todas las salas" asks first, naming how many rooms go. Pins and
// joined rooms stay as they are.
import { Trash2 } from 'lucide-react';
import { useId, useRef } from 'react';
import { DialogHeader } from '../shared/DialogHeader';
import { ModalOverlay } from '../shared/ModalOverlay';
import { useDialogFocus } from '../shared/useDialogFocus';
import { useTheme } from '../theme/useTheme';

/** "1 sala" / "N salas". */
export function roomCountText(count: number): string {
  return count === 1 ? '1 sala' : `${count} salas`;
}

export function DeleteAllDialog({ count, onConfirm, onClose }: { count: number; onConfirm(): void; onClose(): void }) {
  const { theme } = useTheme();
  const card = useRef<HTMLDivElement>(null);
  const cancel = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const textId = useId();
  // The safe answer has the focus: Enter right away cancels.
  useDialogFocus(card, onClose, cancel);
  return (
    <ModalOverlay testId="delete-all-overlay" onClose={onClose}>
      <div
        ref={card}
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={textId}
        data-testid="delete-all-dialog"
        className={`w-full max-w-md rounded-2xl border p-6 shadow-2xl ${theme.modalBg}`}
      >
        <DialogHeader titleId={titleId} title="¿Eliminar todas las salas?" icon={Trash2} iconClassName="text-red-500" />
        <p id={textId} data-testid="delete-all-text" className={`mb-5 text-sm ${theme.textSec}`}>
          Se eliminarán {roomCountText(count)} de la lista. Las salas fijadas siguen fijadas y las salas abiertas siguen abiertas.
        </p>
        <div className="flex justify-end gap-2">
          <button
            ref={cancel}
            type="button"
            onClick={onClose}
            className={`rounded-lg border px-4 py-2 text-sm ${theme.border} ${theme.textSec} ${theme.itemHover}`}
          >
            Cancelar
          </button>
          <button
            type="button"
            data-testid="delete-all-confirm"
            onClick={() => {
              onConfirm();
              onClose();
            }}
            className="rounded-lg bg-red-500 px-4 py-2 text-sm font-semibold text-white hover:bg-red-600"
          >
            Eliminar {roomCountText(count)}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}
