// What each moderation action on a user does when chosen on the card or in a
// row's menu: kick and the bans ask first, a redirect picks a room first,
// muzzle, unmuzzle and whois go at once.
import { userActionPacket, type UserAction } from '../../protocol/moderation';
import { adminDialogStore } from './adminDialogs';
import { sendRoomCommand } from './moderationSend';

export const ACTION_KEYS: Readonly<Record<UserAction, `admin.action.${UserAction}`>> = {
  kick: 'admin.action.kick',
  muzzle: 'admin.action.muzzle',
  unmuzzle: 'admin.action.unmuzzle',
  ban: 'admin.action.ban',
  ban10: 'admin.action.ban10',
  ban60: 'admin.action.ban60',
  redirect: 'admin.action.redirect',
  whois: 'admin.action.whois',
};

export function chooseUserAction(roomId: string, name: string, action: UserAction): void {
  const dialogs = adminDialogStore.getState();
  switch (action) {
    case 'kick':
    case 'ban':
    case 'ban10':
    case 'ban60':
      dialogs.open({ kind: 'confirm', roomId, name, action });
      return;
    case 'redirect':
      dialogs.open({ kind: 'redirect', roomId, name });
      return;
    case 'muzzle':
    case 'unmuzzle':
    case 'whois': {
      const packet = userActionPacket({ action, name });
      if (packet !== null) sendRoomCommand(roomId, packet);
    }
  }
}
