// The chat history's bridge commands, typed. The history lives in the host
// (an SQLite file in the data folder); without the host there is none.
import { invoke, isHost, listen, type Unlisten } from './bridge';

export type HistoryKind = 'public' | 'emote' | 'private';

/** One line handed to the host for keeping. */
export interface NewHistoryLine {
  /** The room's identity, "ip:port". */
  room: string;
  roomName: string;
  /** The conversation partner's nickname; empty for the room's public lines. */
  peer: string;
  kind: HistoryKind;
  sender: string;
  outgoing: boolean;
  /** With formatting codes. */
  text: string;
  /** Without them: what search sees and export writes. */
  plain: string;
  /** UTC milliseconds. */
  time: number;
}

export interface HistoryLine {
  id: number;
  room: string;
  room_name: string;
  peer: string;
  kind: HistoryKind;
  sender: string;
  outgoing: boolean;
  text: string;
  time: number;
}

export interface HistoryPage {
  lines: HistoryLine[];
  more_before: boolean;
  more_after: boolean;
}

export interface HistoryHit extends HistoryLine {
  plain: string;
  /** [start, end) in UTF-16 units of `plain`. */
  ranges: Array<[number, number]>;
}

export interface SearchAnswer {
  hits: HistoryHit[];
  more: boolean;
}

export type HistoryState = 'unset' | 'off' | 'ready' | 'stopped';

export interface HistoryStatus {
  state: HistoryState;
  reason: string | null;
  lines: number;
  bytes: number;
}

export interface HistoryNotice {
  kind: 'pruned' | 'stopped' | 'moved_aside';
  reason: string | null;
  file: string | null;
  lines: number;
}

export interface ExportAnswer {
  saved: boolean;
  lines: number;
}

export const historyAvailable = (): boolean => isHost();

export const historyApi = {
  configure: (enabled: boolean, retentionDays: number) =>
    invoke<HistoryStatus>('history_configure', { enabled, retentionDays }),
  status: () => invoke<HistoryStatus>('history_status'),
  append: (lines: NewHistoryLine[]) => invoke<null>('history_append', { lines }),
  readBefore: (room: string, peer: string, before: number | null, limit: number) =>
    invoke<HistoryPage>('history_read', before === null ? { room, peer, limit } : { room, peer, before, limit }),
  readAfter: (room: string, peer: string, after: number, limit: number) =>
    invoke<HistoryPage>('history_read', { room, peer, after, limit }),
  search: (query: string, room: string | null, before: number | null, limit: number) =>
    invoke<SearchAnswer>('history_search', {
      query,
      limit,
      ...(room === null ? {} : { room }),
      ...(before === null ? {} : { before }),
    }),
  exportText: (room: string, peer: string, name: string) => invoke<ExportAnswer>('history_export', { room, peer, name }),
  clear: (room: string | null) => invoke<null>('history_clear', room === null ? {} : { room }),
  onNotice: (handler: (notice: HistoryNotice) => void): Promise<Unlisten> =>
    listen<HistoryNotice>('history-notice', handler),
};
