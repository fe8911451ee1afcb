// The window title carries the private lines and mentions not yet seen,
// "(N) Velmora"; the host's window title follows the page's. When that count
// grows the page asks the host for the person's attention (the window's
// urgency hint, which the host sets only while the window is not the active
// one and clears once it is), unless do-not-disturb is on.
import { useEffect, useRef } from 'react';
import { invoke, isHost } from '../host/bridge';
import { privateChatStore } from '../state/lines/privateChatStore';
import { personalTotal, useUnread } from '../state/lines/unreadMarks';
import { attentionStore, doNotDisturbOn, roomMayCall, useAttention } from '../state/attention/attentionStore';

const COUNT_PREFIX = /^\(\d+\) /;

/** The page's own title ("Velmora", or the not-found page's) with the count in front while there is one. */
export function unreadTitle(current: string, count: number): string {
  const base = current.replace(COUNT_PREFIX, '');
  return count > 0 ? `(${count}) ${base}` : base;
}

/** Whether a change of the unread count asks for attention: only a count that grew. */
export function asksForAttention(previous: number, next: number): boolean {
  return next > previous;
}

function requestAttention(): void {
  if (!isHost()) return;
  invoke('window:request_attention').catch((error: unknown) => console.error('[attention] the host refused', error));
}

/** Draws nothing: keeps the document title, and redraws alone when the counts change. */
export function UnreadTitle(): null {
  const messages = privateChatStore((s) => s.messages);
  const seenPrivate = useUnread((s) => s.seenPrivate);
  const mentions = useUnread((s) => s.mentions);
  const roomLevels = useAttention((s) => s.roomLevels);
  // Rooms whose private lines and mentions may not ask for the window's attention stay out of the count.
  const count = personalTotal({ seenPrivate, mentions }, { messages }, (id) => !roomMayCall({ roomLevels }, id));
  const previous = useRef(0);
  useEffect(() => {
    document.title = unreadTitle(document.title, count);
    if (asksForAttention(previous.current, count) && !doNotDisturbOn(attentionStore.getState())) requestAttention();
    previous.current = count;
  }, [count]);
  return null;
}
