// A joined, connected room on screen whose connection records what is sent:
// the fixture of the composer's tests. Where a test puts a host in place
// (window.velmora), the room's packets go to it as a host session's would.
import { isHost } from '../../host/bridge';
import { HostTransport } from '../../session/hostTransport';
import { attachConnection, detachConnection } from '../../session/roomConnections';
import type { RoomTransport, SessionLink } from '../../session/transport';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences, type PreferencesData } from '../../state/profile/preferences';
import { joinChatroom, resetRoomStores } from '../../state/rooms/rooms';
import { CONNECTED, roomStatusStore } from '../../state/rooms/connectionStatus';
import { inputHistoryStore } from './historyStore';

export const TEST_ROOM = '127.0.0.1:5000';

let testConnection: RoomTransport | null = null;

/** The room's connection goes away under the composer (a socket that closed). */
export function dropTestConnection(): void {
  if (testConnection) detachConnection(TEST_ROOM, testConnection);
  testConnection = null;
}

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
  const host = new HostTransport({ id: TEST_ROOM } as SessionLink, () => Promise.resolve(() => {}));
  testConnection = {
    start() {},
    opening() {},
    replacing() {},
    stop() {},
    open() {},
    close() {},
    send(packet, refused) {
      if (isHost()) host.send(packet, refused);
      else sent.push(packet);
    },
  };
  attachConnection(TEST_ROOM, testConnection);
  roomStatusStore.getState().setRoomStatus({ id: TEST_ROOM, status: CONNECTED });
  return sent;
}
