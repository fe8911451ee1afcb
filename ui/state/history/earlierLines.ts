// The kept lines drawn above a room's (or conversation's) live lines: the
// newest page from before the room was joined, then earlier pages as the
// reader reaches the top. One entry per list, by room identity and peer.
import { create } from '../guardedStores';
import { historyApi, type HistoryLine } from '../../host/historyApi';

export const PAGE_LINES = 50;

export interface EarlierList {
  lines: HistoryLine[];
  moreBefore: boolean;
  loading: boolean;
}

export interface EarlierLinesState {
  lists: Record<string, EarlierList>;
  /** Loads the newest page older than `before` (ms) once per list and join. */
  loadNewest(room: string, peer: string, before: number): Promise<void>;
  loadEarlier(room: string, peer: string): Promise<void>;
  /** Drops a room's lists (it was left: a later visit starts anew). */
  forgetRoom(room: string): void;
  /** Drops every list (the history was cleared). */
  forgetAll(): void;
}

export const listKey = (room: string, peer: string) => `${room}\n${peer}`;

export const earlierLinesStore = create<EarlierLinesState>()((set, get) => {
  const update = (key: string, change: Partial<EarlierList>) =>
    set((s) => {
      const current = s.lists[key];
      return current ? { lists: { ...s.lists, [key]: { ...current, ...change } } } : s;
    });
  return {
    lists: {},
    loadNewest: async (room, peer, before) => {
      const key = listKey(room, peer);
      if (get().lists[key]) return;
      set((s) => ({ lists: { ...s.lists, [key]: { lines: [], moreBefore: false, loading: true } } }));
      try {
        const page = await historyApi.readBefore(room, peer, null, PAGE_LINES);
        // Lines of this visit are on the live list already.
        const earlier = page.lines.filter((l) => l.time < before);
        update(key, { lines: earlier, moreBefore: page.more_before, loading: false });
      } catch (error) {
        console.error('[history]', error);
        update(key, { loading: false });
      }
    },
    loadEarlier: async (room, peer) => {
      const key = listKey(room, peer);
      const list = get().lists[key];
      if (!list || list.loading || !list.moreBefore || list.lines.length === 0) return;
      update(key, { loading: true });
      try {
        const page = await historyApi.readBefore(room, peer, list.lines[0].id, PAGE_LINES);
        const now = get().lists[key];
        if (!now) return;
        update(key, { lines: page.lines.concat(now.lines), moreBefore: page.more_before, loading: false });
      } catch (error) {
        console.error('[history]', error);
        update(key, { loading: false });
      }
    },
    forgetAll: () => set({ lists: {} }),
    forgetRoom: (room) =>
      set((s) => {
        const prefix = listKey(room, '');
        const keys = Object.keys(s.lists).filter((k) => k.startsWith(prefix));
        if (keys.length === 0) return s;
        const lists = { ...s.lists };
        for (const k of keys) delete lists[k];
        return { lists };
      }),
  };
});
