// The connection state of each joined room as its room session last saw it,
// so screens can tell whether what the user sends can leave at all. Written
// only by the room sessions; a room without an entry has no session yet.
import { create } from '../guardedStores';
import { withoutRoomEntry, withRoomEntry } from './roomEntries';
import { registerRoomPart } from './roomParts';

/** Opening the connection (or waiting for the first answer). */
export const CONNECTING = -1;
/** Connected and logged in: the one state that lets packets through. */
export const CONNECTED = 1;
/** The attempt failed; the session says so in the room. */
export const FAILED = 2;
/** The connection closed. */
export const DISCONNECTED = 3;
/** Waiting for the next attempt after a lost connection. */
export const RECONNECTING = 4;

/** A room's connection state; the numbers are what every reader compares against. */
export type ConnectionStatus = typeof CONNECTING | typeof CONNECTED | typeof FAILED | typeof DISCONNECTED | typeof RECONNECTING;

export interface RoomStatusState {
  status: Record<string, ConnectionStatus>;
  setRoomStatus(args: { id: string; status: ConnectionStatus }): void;
  clearRoomStatus(args: { id: string }): void;
}

export const roomStatusStore = create<RoomStatusState>()((set, get) => ({
  status: {},
  setRoomStatus: ({ id, status }) => {
    const next = withRoomEntry(get().status, id, status);
    if (next) set({ status: next });
  },
  clearRoomStatus: ({ id }) => {
    const next = withoutRoomEntry(get().status, id);
    if (next) set({ status: next });
  },
}));

export function isRoomConnected(id: string): boolean {
  return roomStatusStore.getState().status[id] === CONNECTED;
}

// A room's entry goes when its session ends (the session clears it).
registerRoomPart({ reset: () => roomStatusStore.setState(roomStatusStore.getInitialState(), true) });
