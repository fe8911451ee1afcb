// A joined room's unread marks on its rail or strip button and its card: the
// public lines that came while it was not on screen (a dot alone for a room at
// "Sin avisos"), and apart from them, in red, its unread private lines and
// mentions. Counts past 99 read "99+".
import { useTranslation } from 'react-i18next';
import { t } from '../i18n';
import { useCallback, useSyncExternalStore } from 'react';
import { pacedSubscription, type FrameClock } from '../state/lines/framePacing';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { badgeCount, roomMarks, unreadStore, type RoomMarks } from '../state/lines/unreadMarks';
import { alertDecision } from '../state/attention/alertLevels';
import { roomLevelOf, useAttention } from '../state/attention/attentionStore';

const marksKey = (id: string): string => {
  const { lines, personal } = roomMarks(id, unreadStore.getState(), publicChatStore.getState(), privateChatStore.getState());
  return `${lines}/${personal}`;
};

// Every drawn mark shares one subscription to the stores: a line in one room
// costs one look at each drawn room's counts, and only the marks whose counts
// changed are told. The first change after a quiet spell is drawn at once;
// the ones that follow are gathered and drawn every half second, not every
// frame: each drawing keeps the engine's frame clock running for a while, so
// lines trickling into rooms not on screen drove the window at the full frame
// rate to change one count per line (bench/idle).
export const MARKS_PACE_MS = 500;
const marksClock: FrameClock = {
  request: (callback) => setTimeout(callback, MARKS_PACE_MS) as unknown as number,
  cancel: (handle) => clearTimeout(handle),
};
const watched = new Map<string, { key: string; listeners: Set<() => void> }>();
let unsubscribeStores: (() => void) | null = null;

function recheck(): void {
  for (const [id, room] of watched) {
    const key = marksKey(id);
    if (key === room.key) continue;
    room.key = key;
    for (const listener of [...room.listeners]) listener();
  }
}

/** Calls `listener` when the room's marks change; exported for the tests. */
export function watchRoomMarks(id: string, listener: () => void): () => void {
  let room = watched.get(id);
  if (!room) watched.set(id, (room = { key: marksKey(id), listeners: new Set() }));
  room.listeners.add(listener);
  if (!unsubscribeStores) {
    const stops = [
      pacedSubscription(publicChatStore.subscribe, recheck, marksClock),
      pacedSubscription(privateChatStore.subscribe, recheck, marksClock),
      unreadStore.subscribe(recheck),
    ];
    unsubscribeStores = () => stops.forEach((stop) => stop());
  }
  return () => {
    room.listeners.delete(listener);
    if (room.listeners.size === 0 && watched.get(id) === room) watched.delete(id);
    if (watched.size === 0 && unsubscribeStores) {
      unsubscribeStores();
      unsubscribeStores = null;
    }
  };
}

export function useRoomMarks(id: string): RoomMarks {
  const subscribe = useCallback((notify: () => void) => watchRoomMarks(id, notify), [id]);
  const snapshot = useSyncExternalStore(subscribe, () => marksKey(id));
  const [lines, personal] = snapshot.split('/').map(Number);
  return { lines, personal };
}

/** What a screen reader hears after the room's name; `counted` false when the lines show as a dot. */
export function marksText({ lines, personal }: RoomMarks, counted = true): string {
  const parts: string[] = [];
  if (lines > 0 && !counted) parts.push(t('shared.unreadUncounted'));
  else if (lines > 0) parts.push(t('shared.unreadLines', { count: lines }));
  if (personal > 0) parts.push(t('shared.unreadPersonal', { count: personal }));
  return parts.join(', ');
}

/** Whether the room's unread lines show as a number (false: a dot, at "Sin avisos"). */
export function useLinesCounted(id: string): boolean {
  return useAttention((s) => alertDecision(roomLevelOf(s, id), 'line', false).mark === 'grey');
}

/** Badges at the top right corner of the (relatively placed) parent; nothing when all is read. */
export function UnreadMarks({ id }: { id: string }) {
  const marks = useRoomMarks(id);
  useTranslation();
  const counted = useLinesCounted(id);
  if (marks.lines === 0 && marks.personal === 0) return null;
  return (
    <>
      <span className="sr-only">, {marksText(marks, counted)}</span>
      <span aria-hidden="true" className="pointer-events-none absolute -top-1.5 -right-1 flex flex-col items-end gap-0.5">
        {marks.lines > 0 && !counted && <span data-testid="unread-dot" className="h-2.5 w-2.5 rounded-full bg-slate-500 shadow" />}
        {marks.lines > 0 && counted && (
          <span
            data-testid="unread-lines"
            className="min-w-5 rounded-full bg-slate-500 px-1 text-center text-[10px] leading-4 font-bold text-white shadow"
          >
            {badgeCount(marks.lines)}
          </span>
        )}
        {marks.personal > 0 && (
          <span
            data-testid="unread-personal"
            className="min-w-5 rounded-full bg-red-600 px-1 text-center text-[10px] leading-4 font-bold text-white shadow"
          >
            {badgeCount(marks.personal)}
          </span>
        )}
      </span>
    </>
  );
}
