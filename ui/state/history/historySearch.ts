// What the search page searches (typed words, one room or all) and which
// kept line the history view opens around. Kept across page changes, so
// going back from a line finds the results as they were.
import { create } from '../guardedStores';

export interface SearchScope {
  room: string;
  name: string;
}

export interface OpenedLine {
  room: string;
  roomName: string;
  peer: string;
  lineId: number;
}

export interface HistorySearchState {
  query: string;
  scope: SearchScope | null;
  opened: OpenedLine | null;
  setQuery(query: string): void;
  setScope(scope: SearchScope | null): void;
  openLine(line: OpenedLine): void;
}

export const historySearchStore = create<HistorySearchState>()((set) => ({
  query: '',
  scope: null,
  opened: null,
  setQuery: (query) => set({ query }),
  setScope: (scope) => set({ scope }),
  openLine: (opened) => set({ opened }),
}));
