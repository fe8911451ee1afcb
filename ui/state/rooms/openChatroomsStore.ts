// The joined rooms, in the order of joining, and the room on screen. A room's
// presence here is what keeps its room session (and connection) alive.
import { create } from '../guardedStores';
import type { RoomRecord } from '../types';
import { registerRoomPart } from './roomParts';

export interface OpenChatroomsState {
  openChatrooms: RoomRecord[];
  currentChatroomId: string | null;
  storeIsReady: true;
  openChatroom(room: Pick<RoomRecord, 'id' | 'name' | 'ip' | 'port'> & Partial<RoomRecord>): void;
  closeChatroom(id: string): void;
  setCurrentChatroomId(id: string | null): void;
  setSupportsVelmora(args: { id: string; version: string }): void;
}

export const initialOpenChatroomsState = () => ({
  openChatrooms: [] as RoomRecord[],
  currentChatroomId: null as string | null,
  storeIsReady: true as const,
});

export const openChatroomsStore = create<OpenChatroomsState>()((set, get) => ({
  ...initialOpenChatroomsState(),
  openChatroom: ({ id, name, ip, port }) => {
    if (get().openChatrooms.some((r) => r.id === id)) return;
    const room: RoomRecord = { id, name, ip, port, supportsvelmora: false, version: null };
    set((s) => ({ openChatrooms: [...s.openChatrooms, room] }));
  },
  closeChatroom: (id) => {
    const s = get();
    if (!s.openChatrooms.some((r) => r.id === id)) return;
    set({
      openChatrooms: s.openChatrooms.filter((r) => r.id !== id),
      currentChatroomId: s.currentChatroomId === id ? null : s.currentChatroomId,
    });
  },
  setCurrentChatroomId: (id) => set({ currentChatroomId: id }),
  setSupportsVelmora: ({ id, version }) => {
    const s = get();
    const index = s.openChatrooms.findIndex((r) => r.id === id);
    if (index < 0) return;
    const next = s.openChatrooms.slice();
    next[index] = { ...next[index], supportsvelmora: true, version };
    set({ openChatrooms: next });
  },
}));

// A room leaves the list first of all (rooms.ts), which ends its session.
registerRoomPart({ reset: () => openChatroomsStore.setState(openChatroomsStore.getInitialState(), true) });
