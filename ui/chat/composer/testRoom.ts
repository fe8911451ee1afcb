// A joined, connected room on screen whose connection records what is sent:
// the fixture of the composer's tests.
import { connectionPoolStore } from '../../session/connectionPoolStore';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences, type PreferencesData } from '../../state/profile/preferences';
import { joinChatroom, resetRoomStores } from '../../state/rooms/rooms';
import { CONNECTED, roomStatusStore } from '../../state/rooms/connectionStatus';
import { inputHistoryStore } from './historyStore';

export const TEST_ROOM = '127.0.0.1:5000';

/** Resets the stores and opens the room; returns the list the room's socket writes to. */
export function openTestRoom(prefs: Partial<PreferencesData> = {}, version: string | null = null): string[] {
  localStorage.clear();
  preferences.setState({ ...defaultPreferences(), username: 'yo', ...prefs });
  resetRoomStores();
  inputHistoryStore.getState().clearHistory();
  joinChatroom({ id: TEST_ROOM, name: 'Sala', ip: '127.0.0.1', port: 5000 });
  openChatroomsStore.getState().setCurrentChatroomId(TEST_ROOM);
  if (version !== null) openChatroomsStore.getState().setSupportsVelmora({ id: TEST_ROOM, version });
  const sent: string[] = [];
  const socket = { readyState: 1, send: (p: string) => sent.push(p), close() {} } as unknown as WebSocket;
  connectionPoolStore.setState({ pool: { [TEST_ROOM]: socket } });
  roomStatusStore.getState().setRoomStatus({ id: TEST_ROOM, status: CONNECTED });
  return sent;
}
