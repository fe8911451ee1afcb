// Hands the lines the lists take in to the host's history, in batches at
// most every 250 ms, while "Guardar historial" is on. Also tells the host the
// switch and the retention (it prunes at start and daily), records when each
// room was joined (earlier lines are those from before it), and turns the
// host's history notices into notices in the window.
import { t } from '../i18n';
import { notify } from '../notify/notify';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { setLineTap, type TappedLine } from '../state/lines/lineTap';
import { historyApi, historyAvailable, type HistoryNotice, type NewHistoryLine } from '../host/historyApi';
import { earlierLinesStore } from '../state/history/earlierLines';
import { roomKey, toHistoryLine } from './historyLine';

export const FLUSH_MS = 250;
/** Lines waiting for the host beyond this are dropped, oldest first. */
export const MAX_WAITING = 20_000;

const joinedAt = new Map<string, { at: number; room: string }>();

/** When the room (by its room id) was joined in this run; now when unknown. */
export function roomJoinedAt(roomId: string): number {
  return joinedAt.get(roomId)?.at ?? Date.now();
}

export function noticeText(notice: HistoryNotice): string {
  switch (notice.kind) {
    case 'pruned':
      // One notice per room that lost lines, named as it was last seen.
      return t('history.notice.pruned', { count: notice.lines, room: notice.room_name ?? notice.room ?? '?' });
    case 'moved_aside':
      return t('history.notice.movedAside', { file: notice.file ?? '?' });
    case 'stopped':
      return t('history.notice.stopped', { reason: stoppedReason(notice.reason) });
  }
}

export function stoppedReason(reason: string | null): string {
  switch (reason) {
    case 'full':
      return t('history.stopped.full');
    case 'readonly':
      return t('history.stopped.readonly');
    case 'io':
      return t('history.stopped.io');
    case 'corrupt':
      return t('history.stopped.corrupt');
    case 'newer':
      return t('history.stopped.newer');
    default:
      return t('history.stopped.internal');
  }
}

export interface Recorder {
  take(line: TappedLine): void;
  flush(): Promise<void>;
  stop(): void;
}

/** The batching part, over the host call; the app uses startHistory below. */
export function createRecorder(
  send: (lines: NewHistoryLine[]) => Promise<unknown>,
  describe: (line: TappedLine) => NewHistoryLine | null,
  enabled: () => boolean,
  /** Sending waits for this (the host has been told the switch). */
  ready: Promise<unknown> = Promise.resolve(),
): Recorder {
  let waiting: NewHistoryLine[] = [];
  let timer: ReturnType<typeof setTimeout> | null = null;
  let sending: Promise<void> = ready.then(
    () => undefined,
    () => undefined,
  );
  const flush = () => {
    timer = null;
    if (waiting.length === 0) return sending;
    const batch = waiting;
    waiting = [];
    // One call at a time keeps the lines in order.
    sending = sending.then(() =>
      send(batch).then(
        () => undefined,
        // Refused (switched off, stopped, behind): the host says so once.
        () => undefined,
      ),
    );
    return sending;
  };
  return {
    take(line) {
      if (!enabled()) return;
      const kept = describe(line);
      if (!kept) return;
      waiting.push(kept);
      if (waiting.length > MAX_WAITING) waiting.splice(0, waiting.length - MAX_WAITING);
      if (timer === null) timer = setTimeout(flush, FLUSH_MS);
    },
    flush() {
      if (timer !== null) clearTimeout(timer);
      return flush();
    },
    stop() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      waiting = [];
    },
  };
}

function describeTapped({ roomId, userId, message }: TappedLine): NewHistoryLine | null {
  const room = openChatroomsStore.getState().openChatrooms.find((r) => r.id === roomId);
  if (!room) return null;
  let peer: string | undefined;
  if (userId !== undefined) {
    peer = privateChatStore.getState().list[roomId]?.find((c) => c.userId === userId)?.username;
    if (peer === undefined) return null;
  }
  return toHistoryLine(message, { room, peer, ownName: preferences.getState().username, time: Date.now() });
}

let started = false;

/** Starts the history for this window (inside the desktop program only). */
export function startHistory(): void {
  if (started || !historyAvailable()) return;
  started = true;
  let configured: () => void = () => {};
  const firstConfigure = new Promise<void>((resolve) => (configured = resolve));
  const recorder = createRecorder(historyApi.append, describeTapped, () => preferences.getState().saveChatLog, firstConfigure);
  setLineTap((line) => recorder.take(line));

  const noteRooms = () => {
    const now = Date.now();
    const rooms = openChatroomsStore.getState().openChatrooms;
    for (const r of rooms) if (!joinedAt.has(r.id)) joinedAt.set(r.id, { at: now, room: roomKey(r) });
    for (const [id, { room }] of [...joinedAt]) {
      if (rooms.some((r) => r.id === id)) continue;
      joinedAt.delete(id);
      earlierLinesStore.getState().forgetRoom(room);
    }
  };
  noteRooms();
  openChatroomsStore.subscribe(noteRooms);

  let told = '';
  const configure = () => {
    const { saveChatLog, chatLogRetentionDays, storeIsReady } = preferences.getState();
    if (!storeIsReady) return;
    const key = `${saveChatLog}/${chatLogRetentionDays}`;
    if (key === told) return;
    told = key;
    if (!saveChatLog) recorder.stop();
    historyApi
      .configure(saveChatLog, chatLogRetentionDays)
      .catch((error) => console.error('[history]', error))
      .finally(() => configured());
  };
  configure();
  preferences.subscribe(configure);

  void historyApi.onNotice((notice) => notify(noticeText(notice), { type: notice.kind === 'pruned' ? 'info' : 'error' }));
}
