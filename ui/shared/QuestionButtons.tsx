// The two answers under a question: "Cancelar", which takes the focus so
// that Enter at once changes nothing, and the action's own word in the
// warning colour. `submit` makes the action the form's submit button.
import { useEffect, useRef, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { useTheme } from '../theme/useTheme';

export interface QuestionButtonsProps {
  action: string;
  onCancel(): void;
  /** Without it the action submits the form it stands in. */
  onAction?: () => void;
  actionTestId: string;
  disabled?: boolean;
  /** The dialog's own ref to "Cancelar" (for useDialogFocus); without one it takes the focus when drawn. */
  cancelRef?: RefObject<HTMLButtonElement | null>;
}

export function QuestionButtons({ action, onCancel, onAction, actionTestId, disabled = false, cancelRef }: QuestionButtonsProps) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const own = useRef<HTMLButtonElement>(null);
  const cancel = cancelRef ?? own;
  useEffect(() => {
    if (!cancelRef) own.current?.focus();
  }, [cancelRef]);
  return (
    <div className="mt-5 flex justify-end gap-2">
      <button
        ref={cancel}
        type="button"
        onClick={onCancel}
        className={`rounded-lg border px-4 py-2 text-sm ${theme.border} ${theme.textSec} ${theme.itemHover}`}
      >
        {t('admin.confirm.cancel')}
      </button>
      <button
        type={onAction ? 'button' : 'submit'}
        data-testid={actionTestId}
        onClick={onAction}
        disabled={disabled}
        className="rounded-lg bg-red-500 px-4 py-2 text-sm font-semibold text-white hover:bg-red-600 disabled:opacity-40"
      >
        {action}
      </button>
    </div>
  );
}
