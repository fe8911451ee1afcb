// "Eliminar todas las salas" asks first, naming how many rooms go. Pins and
// joined rooms stay as they are.
import { t } from '../i18n';
import { useTranslation } from 'react-i18next';
import { Trash2 } from 'lucide-react';
import { useId, useRef } from 'react';
import { DialogHeader } from '../shared/DialogHeader';
import { ModalOverlay } from '../shared/ModalOverlay';
import { useDialogFocus } from '../shared/useDialogFocus';
import { useTheme } from '../theme/useTheme';

/** "1 sala" / "N salas". */
export function roomCountText(count: number): string {
  return t('browser.roomCount', { count });
}

export function DeleteAllDialog({ count, onConfirm, onClose }: { count: number; onConfirm(): void; onClose(): void }) {
  const { theme } = useTheme();
  const { t } = useTranslation();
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
        <DialogHeader titleId={titleId} title={t('browser.deleteAll.title')} icon={Trash2} iconClassName="text-red-500" />
        <p id={textId} data-testid="delete-all-text" className={`mb-5 text-sm ${theme.textSec}`}>
          {t('browser.deleteAll.text', { rooms: roomCountText(count) })}
        </p>
        <div className="flex justify-end gap-2">
          <button
            ref={cancel}
            type="button"
            onClick={onClose}
            className={`rounded-lg border px-4 py-2 text-sm ${theme.border} ${theme.textSec} ${theme.itemHover}`}
          >
            {t('shared.cancel')}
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
            {t('browser.deleteAll.confirm', { rooms: roomCountText(count) })}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}
