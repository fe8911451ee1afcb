// The moderation dialog that is open, drawn over the room view.
import { adminDialogStore } from './adminDialogs';
import { BanListDialog } from './BanListDialog';
import { ConfirmAction } from './ConfirmAction';
import { RedirectPicker } from './RedirectPicker';
import { RoomOptionsDialog } from './RoomOptionsDialog';

export function AdminDialogs() {
  const dialog = adminDialogStore((s) => s.dialog);
  const close = adminDialogStore((s) => s.close);
  if (!dialog) return null;
  switch (dialog.kind) {
    case 'roomOptions':
      return <RoomOptionsDialog roomId={dialog.roomId} onClose={close} />;
    case 'bans':
      return <BanListDialog roomId={dialog.roomId} withList={dialog.withList} onClose={close} />;
    case 'confirm':
      return <ConfirmAction dialog={dialog} onClose={close} />;
    case 'redirect':
      return <RedirectPicker dialog={dialog} onClose={close} />;
  }
}
