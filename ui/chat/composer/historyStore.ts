// The input history of every conversation for this run of the program (not
// persisted), keyed by room id or room id + partner's user id.
import { create } from '../../state/guardedStores';
import { appendToHistory } from './history';

export interface InputHistoryState {
  history: Record<string, string[]>;
  setHistory(args: { id: string; message: string }): void;
  clearHistory(): void;
}

export const inputHistoryStore = create<InputHistoryState>()((set) => ({
  history: {},
  setHistory: ({ id, message }) => set((s) => ({ history: { ...s.history, [id]: appendToHistory(s.history[id], message) } })),
  clearHistory: () => set({ history: {} }),
}));
