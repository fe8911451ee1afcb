// The ban list of the room whose "Baneados" is open: gathered from the
// server's answer lines ("N - name") while the list is asked for, whatever
// else the room says between them. Only one room's list is asked for at a
// time; the room's own text view keeps every line as always.
import { create } from '../guardedStores';
import { gatherBanLine, type BanEntry } from '../../protocol/banList';

export interface BanListState {
  /** The room whose list is being gathered, or null. */
  roomId: string | null;
  entries: readonly BanEntry[];
  /** Starts gathering `roomId`'s list afresh (the request is about to go). */
  startGathering(roomId: string): void;
  stopGathering(): void;
  /** A line of room text from `roomId`. */
  takeLine(roomId: string, text: string): void;
  /** The entry of `name` is gone (its unban left). */
  dropEntry(roomId: string, name: string): void;
}

const EMPTY: readonly BanEntry[] = Object.freeze([]);

export const banListStore = create<BanListState>()((set, get) => ({
  roomId: null,
  entries: EMPTY,
  startGathering: (roomId) => set({ roomId, entries: EMPTY }),
  stopGathering: () => set({ roomId: null, entries: EMPTY }),
  takeLine: (roomId, text) => {
    const state = get();
    if (state.roomId !== roomId) return;
    const entries = gatherBanLine(state.entries, text);
    if (entries !== state.entries) set({ entries });
  },
  dropEntry: (roomId, name) => {
    const state = get();
    if (state.roomId !== roomId) return;
    set({ entries: state.entries.filter((e) => e.name !== name) });
  },
}));
