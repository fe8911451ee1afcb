// Which moderation dialog is open over the room view: the room's options, the
// ban list (or the announcement alone), a question before acting on a user,
// or the room picker of a redirect. One at a time; the room menu, the user
// card and the user rows open them.
import { create } from '../../state/guardedStores';
import type { UserAction } from '../../protocol/moderation';

export type AdminDialog =
  | { kind: 'roomOptions'; roomId: string }
  | { kind: 'bans'; roomId: string; withList: boolean }
  | { kind: 'confirm'; roomId: string; name: string; action: Exclude<UserAction, 'muzzle' | 'unmuzzle' | 'whois' | 'redirect'> }
  | { kind: 'redirect'; roomId: string; name: string };

export const adminDialogStore = create<{ dialog: AdminDialog | null; open(dialog: AdminDialog): void; close(): void }>()((set) => ({
  dialog: null,
  open: (dialog) => set({ dialog }),
  close: () => set({ dialog: null }),
}));
