// "Redirigir…": the rooms of the directory a server can send someone to (an
// IPv4 address: the room link carries the address as it is), this room left
// out; picking one asks "¿Redirigir a {name} a {room}?" before the packet goes.
import { ArrowRightLeft } from 'lucide-react';
import { useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { isDottedIPv4 } from '../../config/seedForm.mjs';
import { stripFormatting } from '../../protocol/formatting';
import { userActionPacket } from '../../protocol/moderation';
import { DialogHeader } from '../../shared/DialogHeader';
import { ModalOverlay } from '../../shared/ModalOverlay';
import { QuestionButtons } from '../../shared/QuestionButtons';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { chatroomsStore } from '../../state/rooms/roomDirectory';
import { useTheme } from '../../theme/useTheme';
import type { AdminDialog } from './adminDialogs';
import { sendRoomCommand } from './moderationSend';

type Redirect = Extract<AdminDialog, { kind: 'redirect' }>;

interface Destination {
  id: string;
  name: string;
  address: string;
  port: number;
}

export function RedirectPicker({ dialog, onClose }: { dialog: Redirect; onClose(): void }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const card = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const [picked, setPicked] = useState<Destination | null>(null);
  const directory = chatroomsStore((s) => s.chatrooms);
  const rooms = useMemo(
    () =>
      directory
        .filter((r) => r.id !== dialog.roomId && isDottedIPv4(r.ip))
        .map((r): Destination => ({ id: r.id, name: stripFormatting(r.name), address: r.ip, port: r.port })),
    [directory, dialog.roomId],
  );
  useDialogFocus(card, onClose);
  const go = (room: Destination) => {
    const packet = userActionPacket({ action: 'redirect', name: dialog.name, room });
    if (packet === null) return;
    onClose();
    sendRoomCommand(dialog.roomId, packet);
  };
  return (
    <ModalOverlay testId="redirect-overlay" onClose={onClose}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="redirect-picker"
        className={`flex max-h-[80vh] w-full max-w-md flex-col rounded-2xl border p-6 shadow-2xl ${theme.modalBg}`}
      >
        {picked ? (
          <ConfirmRedirect name={dialog.name} room={picked} titleId={titleId} onCancel={onClose} onGo={() => go(picked)} />
        ) : (
          <>
            <DialogHeader titleId={titleId} title={t('admin.redirect.title', { name: dialog.name })} icon={ArrowRightLeft} onClose={onClose} />
            <p className={`mb-2 text-sm ${theme.textSec}`}>{rooms.length === 0 ? t('admin.redirect.none') : t('admin.redirect.pick')}</p>
            <ul className="scrollbar-thin min-h-0 flex-1 space-y-1 overflow-y-auto">
              {rooms.map((room) => (
                <li key={room.id}>
                  <button
                    type="button"
                    data-testid="redirect-room"
                    onClick={() => setPicked(room)}
                    className={`flex w-full flex-col rounded-lg px-3 py-2 text-left ${theme.itemHover}`}
                  >
                    <span className={`truncate text-sm font-semibold ${theme.textMain}`}>{room.name}</span>
                    <span className={`text-xs ${theme.textSec}`}>
                      {room.address}:{room.port}
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          </>
        )}
      </div>
    </ModalOverlay>
  );
}

function ConfirmRedirect({
  name,
  room,
  titleId,
  onCancel,
  onGo,
}: {
  name: string;
  room: Destination;
  titleId: string;
  onCancel(): void;
  onGo(): void;
}) {
  const { t } = useTranslation();
  return (
    <>
      <DialogHeader titleId={titleId} title={t('admin.confirm.redirect', { name, room: room.name })} icon={ArrowRightLeft} />
      <QuestionButtons action={t('admin.confirm.redirectWord')} onCancel={onCancel} onAction={onGo} actionTestId="redirect-go" />
    </>
  );
}
