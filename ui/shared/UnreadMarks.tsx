// A joined room's unread marks on its rail or strip button and its card: the
// public lines that came while it was not on screen (a dot alone for a room at
// "Sin avisos"), and apart from them, in red, its unread private lines and
// mentions. Counts past 99 read "99+".
import { useTranslation } from 'react-i18next';
import { t } from '../i18n';
import { useSyncExternalStore } from 'react';
import { pacedSubscription } from '../state/lines/framePacing';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { badgeCount, roomMarks, unreadStore, type RoomMarks } from '../state/lines/unreadMarks';
import { alertDecision } from '../state/attention/alertLevels';
import { roomLevelOf, useAttention } from '../state/attention/attentionStore';

// A busy room changes the lists many times per frame: marks redraw once per frame at most.
function subscribe(notify: () => void): () => void {
  const stops = [
    pacedSubscription(publicChatStore.subscribe, notify),
    pacedSubscription(privateChatStore.subscribe, notify),
    unreadStore.subscribe(notify),
  ];
  return () => stops.forEach((stop) => stop());
}

export function useRoomMarks(id: string): RoomMarks {
  const snapshot = useSyncExternalStore(subscribe, () => {
    const { lines, personal } = roomMarks(id, unreadStore.getState(), publicChatStore.getState(), privateChatStore.getState());
    return `${lines}/${personal}`;
  });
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

/** Badges at the top right corner of the (relatively placed) parent; nothing when all is read. */
export function UnreadMarks({ id }: { id: string }) {
  const marks = useRoomMarks(id);
  useTranslation();
  const level = useAttention((s) => roomLevelOf(s, id));
  if (marks.lines === 0 && marks.personal === 0) return null;
  const counted = alertDecision(level, 'line', false).mark === 'grey';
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
