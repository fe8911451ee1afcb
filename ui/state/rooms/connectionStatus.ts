// The connection state of each joined room as its room session last saw it,
// so screens can tell whether what the user sends can leave at all. Written
// only by the room sessions; a room without an entry has no session yet.
import { create } from 'zustand';

/** -1 connecting, 1 logged in, 2 failed, 3 disconnected, 4 reconnecting. */
export type ConnectionStatus = -1 | 1 | 2 | 3 | 4;

/** The room session's state that lets packets through: connected and logged in. */
export const CONNECTED: ConnectionStatus = 1;

export interface RoomStatusState {
  status: Record<string, ConnectionStatus>;
  setRoomStatus(args: { id: string; status: ConnectionStatus }): void;
  clearRoomStatus(args: { id: string }): void;
}

export const roomStatusStore = create<RoomStatusState>()((set, get) => ({
  status: {},
  setRoomStatus: ({ id, status }) => {
    if (get().status[id] === status) return;
    set((s) => ({ status: { ...s.status, [id]: status } }));
  },
  clearRoomStatus: ({ id }) => {
    if (!(id in get().status)) return;
    set((s) => {
      const status = { ...s.status };
      delete status[id];
      return { status };
    });
  },
}));

export function isRoomConnected(id: string): boolean {
  return roomStatusStore.getState().status[id] === CONNECTED;
}
