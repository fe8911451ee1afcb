// The chat history's bridge commands (typed by the bridge contract). The
// history lives in the host (an SQLite file in the data folder); without the
// host there is none.
import { invoke, isHost, listen, type Unlisten } from './bridge';

export type {
  HistoryExport as ExportAnswer,
  HistoryLine,
  HistoryNewLine as NewHistoryLine,
  HistoryNoticePayload as HistoryNotice,
  HistoryPage,
  HistorySearchHit as HistoryHit,
  HistorySearchPage as SearchAnswer,
  HistoryStatus,
} from './bridgeContract';
import type { HistoryLine, HistoryNewLine, HistoryNoticePayload, HistoryStatus } from './bridgeContract';

export type HistoryKind = HistoryLine['kind'];
export type HistoryState = HistoryStatus['state'];

export const historyAvailable = (): boolean => isHost();

export const historyApi = {
  configure: (enabled: boolean, retentionDays: number) => invoke('history_configure', { enabled, retentionDays }),
  status: () => invoke('history_status'),
  append: (lines: HistoryNewLine[]) => invoke('history_append', { lines }),
  readBefore: (room: string, peer: string, before: number | null, limit: number) =>
    invoke('history_read', before === null ? { room, peer, limit } : { room, peer, before, limit }),
  readAfter: (room: string, peer: string, after: number, limit: number) => invoke('history_read', { room, peer, after, limit }),
  search: (query: string, room: string | null, before: number | null, limit: number) =>
    invoke('history_search', {
      query,
      limit,
      ...(room === null ? {} : { room }),
      ...(before === null ? {} : { before }),
    }),
  exportText: (room: string, peer: string, name: string) => invoke('history_export', { room, peer, name }),
  clear: (room: string | null) => invoke('history_clear', room === null ? {} : { room }),
  onNotice: (handler: (notice: HistoryNoticePayload) => void): Promise<Unlisten> => listen('history-notice', handler),
};
