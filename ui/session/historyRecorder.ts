// Hands the lines the lists take in to the host's history, in batches at
// most every 250 ms (each no larger than the host takes, one at a time),
// while "Guardar historial" is on; lines that cannot be kept give one notice. Also tells the host the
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
  /** Sends everything waiting, batch after batch; resolves once the host has answered the last. */
  flush(): Promise<void>;
  stop(): void;
  /** The host said the history stopped: its refusals need no notice of their own until a batch is kept again. */
  hostStopped(): void;
}

/** The host's history_append takes at most this many lines in one call… */
export const MAX_BATCH_LINES = 5_000;
/** …in a bridge message of at most 8 MiB: a batch stays under this estimate of its JSON's UTF-8 bytes. */
export const MAX_BATCH_BYTES = 6 * 1024 * 1024;
/** The keys, quotes and the other fields of one line in the call's JSON, with room to spare. */
const LINE_OVERHEAD = 160;

// Printable ASCII without '"' and '\\': one byte each, nothing to escape.
const PLAIN_ASCII = /^[\x20\x21\x23-\x5b\x5d-\x7e]*$/;

/** At least the UTF-8 bytes a string takes inside JSON (escapes included). */
export function jsonBytes(text: string): number {
  if (PLAIN_ASCII.test(text)) return text.length;
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x20)
      bytes += 6; // \u00XX
    else if (c === 0x22 || c === 0x5c) bytes += 2;
    else if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c <= 0xdfff)
      bytes += 6; // a lone half is escaped as \\uDXXX
    else bytes += 3;
  }
  return bytes;
}

/** An upper bound of one line's size in the history_append call. */
export function lineBytes(line: NewHistoryLine): number {
  return (
    LINE_OVERHEAD +
    jsonBytes(line.room) +
    jsonBytes(line.roomName) +
    jsonBytes(line.peer) +
    jsonBytes(line.sender) +
    jsonBytes(line.text) +
    jsonBytes(line.plain)
  );
}

/** How many lines from the front of `waiting` make one batch the host takes (at least one). */
export function batchLength(waiting: readonly NewHistoryLine[]): number {
  let bytes = 0;
  let count = 0;
  while (count < waiting.length && count < MAX_BATCH_LINES) {
    bytes += lineBytes(waiting[count]!);
    if (bytes > MAX_BATCH_BYTES && count > 0) break;
    count++;
  }
  return count;
}

const reasonOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/** The batching part, over the host call; the app uses startHistory below. */
export function createRecorder(
  send: (lines: NewHistoryLine[]) => Promise<unknown>,
  describe: (line: TappedLine) => NewHistoryLine | null,
  enabled: () => boolean,
  /** Sending waits for this (the host has been told the switch). */
  ready: Promise<unknown> = Promise.resolve(),
  /** One notice for lines that could not be kept, until a batch is kept again. */
  tell: (text: string) => void = () => {},
): Recorder {
  let waiting: NewHistoryLine[] = [];
  let timer: ReturnType<typeof setTimeout> | null = null;
  // One batch at a time: the next is cut only once the host has answered,
  // so lines wait in `waiting` (bounded) and never in a queue of batches.
  let inFlight: Promise<void> | null = null;
  let isReady = false;
  let told = false;

  const lost = (text: string) => {
    if (told) return;
    told = true;
    tell(text);
  };
  // When the oldest waiting line came: it waits at most FLUSH_MS once sending may start.
  let waitingSince = 0;
  const schedule = () => {
    if (timer !== null || !isReady || inFlight !== null || waiting.length === 0) return;
    timer = setTimeout(pump, Math.max(0, waitingSince + FLUSH_MS - Date.now()));
  };
  const pump = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (!isReady || inFlight !== null || waiting.length === 0) return;
    const batch = waiting.splice(0, batchLength(waiting));
    const more = waiting.length > 0;
    waitingSince = Date.now();
    inFlight = send(batch).then(
      () => {
        told = false;
      },
      (error: unknown) => lost(t('history.notice.refused', { count: batch.length, reason: reasonOf(error) })),
    );
    void inFlight.then(() => {
      inFlight = null;
      // Lines left behind by a full batch go at once; a few new ones wait for the period.
      if (more) pump();
      else schedule();
    });
  };
  const readied = ready.then(
    () => undefined,
    () => undefined,
  );
  void readied.then(() => {
    isReady = true;
    schedule();
  });

  return {
    take(line) {
      if (!enabled()) return;
      const kept = describe(line);
      if (!kept) return;
      if (waiting.length === 0) waitingSince = Date.now();
      waiting.push(kept);
      if (waiting.length > MAX_WAITING) {
        waiting.splice(0, waiting.length - MAX_WAITING);
        lost(t('history.notice.behind'));
      }
      schedule();
    },
    async flush() {
      await readied;
      while (inFlight !== null || waiting.length > 0) {
        if (inFlight === null) pump();
        await inFlight;
      }
    },
    stop() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      waiting = [];
    },
    hostStopped() {
      told = true;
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
  const recorder = createRecorder(
    historyApi.append,
    describeTapped,
    () => preferences.getState().saveChatLog,
    firstConfigure,
    (text) => void notify(text, { type: 'error' }),
  );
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

  void historyApi.onNotice((notice) => {
    if (notice.kind === 'stopped') recorder.hostStopped();
    void notify(noticeText(notice), { type: notice.kind === 'pruned' ? 'info' : 'error' });
  });
}
