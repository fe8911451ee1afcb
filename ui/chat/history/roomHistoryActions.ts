// What the room view's menu and Ctrl+F do with the history of the room on
// screen (or of its active conversation).
import { t } from '../../i18n';
import { notify } from '../../notify/notify';
import { currentActiveConversation } from '../../state/users/activeConversation';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { historyApi } from '../../host/historyApi';
import { roomKey } from '../../session/historyLine';
import { historySearchStore } from '../../state/history/historySearch';

function currentRoom() {
  const s = openChatroomsStore.getState();
  return s.openChatrooms.find((r) => r.id === s.currentChatroomId) ?? null;
}

/** Saves the room's (or the active conversation's) history where the person picks. */
export async function exportCurrentHistory(): Promise<void> {
  const room = currentRoom();
  if (!room) return;
  const peer = currentActiveConversation()?.username ?? '';
  const name = peer === '' ? room.name : `${room.name} - ${peer}`;
  try {
    const answer = await historyApi.exportText(roomKey(room), peer, name);
    if (answer.saved) notify(t('history.exported', { count: answer.lines }));
  } catch (error) {
    notify(error instanceof Error ? error.message : String(error), { type: 'error' });
  }
}

/** Points the search page at the room on screen; true when there is one. */
export function scopeSearchToCurrentRoom(): boolean {
  const room = currentRoom();
  if (!room) return false;
  historySearchStore.getState().setScope({ room: roomKey(room), name: room.name });
  return true;
}
