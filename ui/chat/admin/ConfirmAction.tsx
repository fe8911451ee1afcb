// The question before acting on a user: "¿Expulsar a {name} de {room}?" or
// "¿Banear a {name} de {room}?", with an optional reason and the action's own
// word beside "Cancelar" (which has the focus, so Enter at once changes
// nothing). The packet goes only on the action's word.
import { Gavel, UserMinus } from 'lucide-react';
import { useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { nameTakesReason, userActionPacket } from '../../protocol/moderation';
import { stripFormatting } from '../../protocol/formatting';
import { DialogHeader } from '../../shared/DialogHeader';
import { ModalOverlay } from '../../shared/ModalOverlay';
import { QuestionButtons } from '../../shared/QuestionButtons';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { useTheme } from '../../theme/useTheme';
import type { AdminDialog } from './adminDialogs';
import { sendRoomCommand } from './moderationSend';

type Confirm = Extract<AdminDialog, { kind: 'confirm' }>;

export function ConfirmAction({ dialog, onClose }: { dialog: Confirm; onClose(): void }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const card = useRef<HTMLDivElement>(null);
  const cancel = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const reasonId = useId();
  const [reason, setReason] = useState('');
  const roomName = openChatroomsStore((s) => stripFormatting(s.openChatrooms.find((r) => r.id === dialog.roomId)?.name ?? ''));
  useDialogFocus(card, onClose, cancel);
  const kick = dialog.action === 'kick';
  const question = t(kick ? 'admin.confirm.kick' : 'admin.confirm.ban', { name: dialog.name, room: roomName });
  const word = t(kick ? 'admin.confirm.kickWord' : 'admin.confirm.banWord');
  const reasonRefused = reason.trim() !== '' && !nameTakesReason(dialog.name);
  const confirm = () => {
    const packet = userActionPacket({ action: dialog.action, name: dialog.name, reason });
    if (packet === null) return;
    onClose();
    sendRoomCommand(dialog.roomId, packet);
  };
  return (
    <ModalOverlay testId="confirm-action-overlay" onClose={onClose}>
      <div
        ref={card}
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="confirm-action"
        className={`w-full max-w-md rounded-2xl border p-6 shadow-2xl ${theme.modalBg}`}
      >
        <DialogHeader titleId={titleId} title={question} icon={kick ? UserMinus : Gavel} iconClassName="text-red-500" />
        {dialog.action === 'ban10' || dialog.action === 'ban60' ? (
          <p className={`mb-3 text-sm ${theme.textSec}`}>{t(dialog.action === 'ban10' ? 'admin.confirm.minutes10' : 'admin.confirm.minutes60')}</p>
        ) : null}
        <form
          onSubmit={(e) => {
            e.preventDefault();
            confirm();
          }}
        >
          <label htmlFor={reasonId} className={`mb-1 block text-sm font-medium ${theme.textMain}`}>
            {t('admin.confirm.reason')}
          </label>
          <input
            id={reasonId}
            data-testid="confirm-reason"
            maxLength={280}
            value={reason}
            onChange={(e) => setReason(e.target.value)}
            className={`w-full rounded-lg border px-3 py-2 text-sm ${theme.border} ${theme.textMain} bg-transparent`}
          />
          {reasonRefused ? <p className="mt-1 text-xs text-red-500">{t('admin.confirm.noReason')}</p> : null}
          <QuestionButtons action={word} onCancel={onClose} actionTestId="confirm-action-go" disabled={reasonRefused} cancelRef={cancel} />
        </form>
      </div>
    </ModalOverlay>
  );
}
