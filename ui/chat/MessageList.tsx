// A scrolling list of stored messages, oldest first: the room's public lines
// and a private conversation use the same list with their own item table.
// It follows the newest line while the reader is at the bottom; scrolled up,
// what is on screen stays put (readingBack.ts keeps the lines, and the
// position is held here in code, anchored on a line, since WebKit has no
// scroll anchoring of its own), and a button counts the new lines and jumps
// to them. Entering with unread lines shows "Nuevos mensajes" above the
// first; arrivals are summed up for screen readers (announce.ts). Only the
// rows near the view are drawn (drawnRows.ts), more as the reader scrolls up.
import { useTranslation } from 'react-i18next';
import { ArrowDown } from 'lucide-react';
import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type ComponentType, type KeyboardEvent, type ReactNode } from 'react';
import { useWindowFocus } from '../host/useWindowFocus';
import { mentionMatcher, type MentionTest } from '../protocol/mentions';
import { isSaid, lastSaid, lastSeq } from '../state/lines/lineCounts';
import { isMention } from '../state/lines/mentionTracker';
import { preferences } from '../state/profile/preferences';
import { conversationKey } from '../state/lines/privateChatStore';
import { unreadStore, type Viewing } from '../state/lines/unreadMarks';
import { useAttention } from '../state/attention/attentionStore';
import type { Message, MessageType } from '../state/types';
import { useStore } from 'zustand';
import { cutText } from '../protocol/cutText';
import { stripFormatting } from '../protocol/formatting';
import { ErrorBoundary } from '../shared/ErrorBoundary';
import { faultStore, throwIfRowFails } from '../shared/faults';
import { useTheme } from '../theme/useTheme';
import { ArrivalAnnouncer } from './announce';
import { AudioMessageWeb } from './AudioMessageWeb';
import { drawnFrom, firstDrawn, firstEstimate, fit, newest, type Drawn } from './drawnRows';
import { MediaDropped } from './MediaDropped';
import {
  AnnounceMessage,
  JoinMessage,
  PartMessage,
  PrivateMessage,
  PublicMessage,
  ScribbleMessage,
  ServerMessage,
  type ItemProps,
} from './messageItems';
import {
  advanceHold,
  buildRows,
  heldView,
  isAtBottom,
  NEAR_BOTTOM_PX,
  newMessagesLabel,
  newSinceHold,
  omittedLabel,
  startHold,
  type Hold,
  type ListRow,
} from './readingBack';

type ItemTable = Partial<Record<MessageType, ComponentType<ItemProps>>>;

const PUBLIC_ITEMS: ItemTable = {
  ANNOUNCEMESSAGE: AnnounceMessage,
  JOINMESSAGE: JoinMessage,
  PARTMESSAGE: PartMessage,
  PUBLICMESSAGE: PublicMessage,
  SERVERMESSAGE: ServerMessage,
  SCRIBBLEMESSAGE: ScribbleMessage,
};

const PRIVATE_ITEMS: ItemTable = {
  PRIVATEMESSAGE: PrivateMessage,
  // What the composer says about a line of this conversation ("Not sent: …").
  SERVERMESSAGE: ServerMessage,
  PRIVATESCRIBBLEMESSAGE: ScribbleMessage,
};

/** The voice-clip kind of each list. */
const CLIP: Record<'public' | 'private', MessageType> = { public: 'AUDIOMESSAGE', private: 'PRIVATEAUDIOMESSAGE' };

/** Kinds whose text is what was said (the others carry pictures, clips or nothing to read). */
const TEXT_KINDS: ReadonlySet<MessageType> = new Set<MessageType>([
  'PUBLICMESSAGE',
  'PRIVATEMESSAGE',
  'SERVERMESSAGE',
  'ANNOUNCEMESSAGE',
  'JOINMESSAGE',
  'PARTMESSAGE',
]);
const PLAIN_ROW_CHARS = 4_000;

/** A row that failed to draw: who and what, as plain text. */
function PlainRow({ message }: { message: Message }) {
  const text = TEXT_KINDS.has(message.type) ? cutText(stripFormatting(message.text), PLAIN_ROW_CHARS) : '';
  return (
    <div data-message-type={message.type} data-testid="message-plain" className="whitespace-pre-wrap px-4 py-1 [overflow-wrap:anywhere]">
      {message.user ? `${stripFormatting(message.user)}: ${text}` : text}
    </div>
  );
}

/** Throws while drawing when a test made rows with this text fail (never in a person's window). */
function RowFault({ text }: { text: string }) {
  useStore(faultStore, (s) => s.rowText);
  throwIfRowFails(text);
  return null;
}

function drawMessage(message: Message, items: ItemTable, clip: MessageType) {
  // A row that throws while it draws shows as plain text; the list goes on.
  return (
    <ErrorBoundary kind="row" what={`a ${message.type} row`} fallback={() => <PlainRow message={message} />}>
      <RowFault text={message.text} />
      {drawMessageItem(message, items, clip)}
    </ErrorBoundary>
  );
}

function drawMessageItem(message: Message, items: ItemTable, clip: MessageType) {
  if (message.mediaDropped === true) {
    return (
      <div data-message-type={message.type}>
        <MediaDropped clip={message.type === clip} user={message.user} />
      </div>
    );
  }
  if (message.type === clip) {
    return (
      <div data-message-type={message.type}>
        <AudioMessageWeb data={message.text} user={message.user} />
      </div>
    );
  }
  const Item = items[message.type];
  return Item ? <Item item={message} /> : <div data-message-type={message.type} />;
}

/**
 * One stored message of a room as a row of the list, marked with its kind
 * (data-message-type): the item its type names, whose own line is the row
 * (one element less per message), or an empty row for kinds the room does
 * not show.
 */
export const RoomMessage = memo(function RoomMessage({ message, mention = false }: { message: Message; mention?: boolean }) {
  const { t } = useTranslation();
  const drawn = drawMessage(message, PUBLIC_ITEMS, CLIP.public);
  return mention ? (
    <div data-mention="" className="rounded-md border-l-4 border-amber-500 bg-amber-400/15 pl-1">
      <span className="sr-only">{t('room.mentionMark')}</span>
      {drawn}
    </div>
  ) : (
    drawn
  );
});

/** One message of a private conversation: private lines, clips and pictures only. */
export const PrivateRoomMessage = memo(function PrivateRoomMessage({ message }: { message: Message; mention?: boolean }) {
  return drawMessage(message, PRIVATE_ITEMS, CLIP.private);
});

export interface MessageListProps {
  messages: readonly Message[];
  wide: boolean;
  kind?: 'public' | 'private';
  /** Whose lines these are: a room's public list, or a conversation of the room with `userId`. */
  place: { id: string; userId?: string };
  /**
   * Rows drawn above the lines (the kept lines of earlier visits), each a
   * child of the list's content, so the position holds on them too. Drawn
   * once every line is.
   */
  header?: ReactNode;
  /** The reader reached the top of the list, with every line drawn. */
  onReachTop?: () => void;
}

/** Within this many pixels of the top, the reader has reached it. */
const TOP_PX = 48;

function viewingOf(kind: 'public' | 'private', place: MessageListProps['place']): Viewing {
  return kind === 'private' ? { kind: 'private', id: place.id, userId: place.userId ?? '' } : { kind: 'public', id: place.id };
}

function seenMark(viewing: NonNullable<Viewing>): number {
  const s = unreadStore.getState();
  return viewing.kind === 'public' ? (s.seenPublic[viewing.id] ?? 0) : (s.seenPrivate[conversationKey(viewing.id, viewing.userId)] ?? 0);
}

function markSeen(viewing: NonNullable<Viewing>, said: number): void {
  const s = unreadStore.getState();
  if (viewing.kind === 'public') s.markPublicSeen({ id: viewing.id, said });
  else s.markPrivateSeen({ id: viewing.id, userId: viewing.userId, said });
}

const sameViewing = (a: Viewing, b: Viewing) => JSON.stringify(a) === JSON.stringify(b);

/** Whether a line mentions the own nickname or a highlight word, remembered per line object (a list redraws often). */
const mentionCache = new WeakMap<Message, { test: MentionTest; value: boolean }>();
function mentions(message: Message, nickname: string, test: MentionTest): boolean {
  const cached = mentionCache.get(message);
  if (cached && cached.test === test) return cached.value;
  const value = isMention(message, nickname, test);
  mentionCache.set(message, { test, value });
  return value;
}

/** The row a reader's eye is on: the first one that reaches below the top edge of the view. */
function firstVisibleRow(content: HTMLElement, scrollTop: number): HTMLElement | null {
  const rows = content.children;
  let lo = 0;
  let hi = rows.length - 1;
  let found: HTMLElement | null = null;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const row = rows[mid] as HTMLElement;
    if (row.offsetTop + row.offsetHeight > scrollTop) {
      found = row;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return found;
}

function Divider() {
  const { t } = useTranslation();
  return (
    <div
      data-testid="unread-divider"
      role="separator"
      aria-label={t('room.newDivider')}
      className="flex items-center gap-2 py-1 text-xs font-bold text-red-500"
    >
      <span aria-hidden="true" className="h-px flex-1 bg-red-500/60" />
      {t('room.newDivider')}
      <span aria-hidden="true" className="h-px flex-1 bg-red-500/60" />
    </div>
  );
}

function Omitted({ count }: { count: number }) {
  const { theme } = useTheme();
  useTranslation();
  return (
    <div data-testid="omitted-lines" className={`py-1 text-center text-xs italic ${theme.textSec}`}>
      {omittedLabel(count)}
    </div>
  );
}

/** The messages in store order, oldest first; follows the newest while the reader is at the bottom. */
export function MessageList({ messages, wide, kind = 'public', place, header, onReachTop }: MessageListProps) {
  const { t } = useTranslation();
  const { primary } = useTheme();
  const scroller = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const [following, setFollowing] = useState(true);
  const followingRef = useRef(true);
  /** scrollTop where the list last stood at the bottom (null while held). */
  const pinnedTop = useRef<number | null>(null);
  const hold = useRef<Hold | null>(null);
  const shown = useRef<readonly Message[]>(messages);
  const anchor = useRef<{ row: HTMLElement; offset: number } | null>(null);
  const focused = useWindowFocus();
  const nickname = preferences((s) => s.username);
  const highlightWords = useAttention((s) => s.highlightWords);
  const test = useMemo(() => mentionMatcher(nickname, highlightWords), [nickname, highlightWords]);
  const viewing = viewingOf(kind, place);
  // The divider marks where the unread lines began when the list was entered.
  const [unreadAfter] = useState(() => {
    const seen = seenMark(viewing!);
    return lastSaid(messages) > seen ? seen : null;
  });
  const [announcement, setAnnouncement] = useState('');
  // Only the newest rows are drawn (drawnRows.ts): enough for the view and a margin above it.
  const [drawn, setDrawn] = useState<Drawn | null>(() =>
    newest(buildRows(messages, { unreadAfterSaid: unreadAfter }), firstEstimate(window.innerHeight)),
  );
  /** The rows of the last redraw and the first of them drawn, for the scroll and resize handlers. */
  const placed = useRef<{ rows: readonly ListRow[]; start: number }>({ rows: [], start: 0 });

  const captureAnchor = () => {
    const el = scroller.current;
    const body = content.current;
    if (!el || !body) return;
    const first = firstVisibleRow(body, el.scrollTop);
    // A row that stays first while lines are put under it (the history's
    // "more" marker) cannot hold the place: the line after it does.
    const row = first?.dataset.anchor === 'skip' ? ((first.nextElementSibling as HTMLElement | null) ?? first) : first;
    anchor.current = row ? { row, offset: row.offsetTop - el.scrollTop } : null;
  };

  // The reader may have scrolled up since the list last stood at the bottom
  // without the scroll event having come yet (lines can arrive first): then
  // this redraw must hold, not pull the list down again. The anchor is taken
  // from the lines still drawn. (A view grown taller lowers the highest
  // scrollTop the list can have; that is not the reader moving.)
  const el = scroller.current;
  if (
    followingRef.current &&
    el &&
    pinnedTop.current !== null &&
    el.scrollTop < Math.min(pinnedTop.current, el.scrollHeight - el.clientHeight) - NEAR_BOTTOM_PX
  ) {
    hold.current = startHold(shown.current);
    followingRef.current = false;
    captureAnchor();
  }
  const isFollowing = followingRef.current;
  // Scrolled up, the kept lines take in what arrived (idempotent: safe to run on every redraw).
  if (!isFollowing && hold.current) hold.current = advanceHold(hold.current, messages);
  const view = !isFollowing && hold.current ? heldView(hold.current, messages) : { lines: messages, omitted: 0, omittedAt: messages.length };
  const rows: ListRow[] = useMemo(
    () => buildRows(view.lines, { unreadAfterSaid: unreadAfter, omitted: view.omitted, omittedAt: view.omittedAt }),
    [view.lines, view.omitted, view.omittedAt, unreadAfter],
  );
  const fresh = !isFollowing && hold.current ? newSinceHold(hold.current, messages) : 0;
  const start = firstDrawn(rows, drawn);
  const drawnRows = start > 0 ? rows.slice(start) : rows;

  const toBottom = () => {
    const el = scroller.current;
    if (!el) return;
    el.scrollTop = el.scrollHeight;
    pinnedTop.current = el.scrollTop;
  };

  const holdPosition = () => {
    const el = scroller.current;
    const a = anchor.current;
    if (!el || !a || !a.row.isConnected) return;
    const wanted = a.row.offsetTop - a.offset;
    if (Math.abs(el.scrollTop - wanted) >= 1) el.scrollTop = wanted;
  };

  // Draws more rows above when the reader nears the top of what is drawn,
  // or drops those far above the view while the list follows the newest.
  const fitDrawn = () => {
    const el = scroller.current;
    const body = content.current;
    if (!el || !body) return;
    const { rows, start } = placed.current;
    const change = fit({
      start,
      viewPx: el.clientHeight,
      scrollTop: el.scrollTop,
      drawnPx: body.offsetHeight,
      drawnRows: body.childElementCount,
      following: followingRef.current,
    });
    if (change.kind === 'all') setDrawn(null);
    else if (change.kind === 'more') setDrawn(drawnFrom(rows, start - change.rows));
    else if (change.kind === 'fewer') {
      // The content holds the header's rows (if drawn), then the drawn rows, then the end mark.
      const headerRows = body.childElementCount - (rows.length - start) - 1;
      const first = firstVisibleRow(body, change.abovePx);
      const at = first ? Array.prototype.indexOf.call(body.children, first) - headerRows : -1;
      if (at > 0) setDrawn(drawnFrom(rows, start + at));
    }
  };

  // After every redraw: the newest line in view, or the line under the reader's eye where it was.
  // It runs after every render on purpose (any redraw can move lines); setFollowing only runs when
  // the value changes, so it settles after one extra render.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    shown.current = view.lines;
    placed.current = { rows, start };
    if (isFollowing) toBottom();
    else holdPosition();
    if (following !== isFollowing) setFollowing(isFollowing);
    // Held, the first drawn row must stay put: one found by the fallback (its key was gone) becomes the one kept.
    if (!isFollowing && drawn !== null && rows[start]?.key !== drawn.key) setDrawn(drawnFrom(rows, start));
    fitDrawn();
  });

  // Pictures that load and a window or composer that changes size move lines too.
  useEffect(() => {
    const body = content.current;
    const el = scroller.current;
    if (!body || !el || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      if (followingRef.current) toBottom();
      else holdPosition();
      fitDrawn();
    });
    observer.observe(body);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const follow = (value: boolean) => {
    followingRef.current = value;
    setFollowing(value);
  };

  const onScroll = () => {
    const el = scroller.current;
    if (!el) return;
    const atBottom = isAtBottom(el.scrollTop, el.scrollHeight, el.clientHeight);
    if (followingRef.current && !atBottom) {
      hold.current = startHold(shown.current);
      pinnedTop.current = null;
      follow(false);
    } else if (!followingRef.current && atBottom) {
      hold.current = null;
      follow(true);
    }
    if (followingRef.current && atBottom) pinnedTop.current = el.scrollTop;
    captureAnchor();
    fitDrawn();
    // Earlier pages only once every row is drawn and the reader is at the very top.
    if (el.scrollTop <= TOP_PX && placed.current.start === 0) onReachTop?.();
  };

  const jumpToNewest = () => {
    hold.current = null;
    follow(true);
    toBottom();
    scroller.current?.focus({ preventScroll: true });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'End') {
      event.preventDefault();
      jumpToNewest();
    }
  };

  // On screen: this list is what the person looks at; its lines are seen while the window has the focus.
  const viewingKey = JSON.stringify(viewing);
  useEffect(() => {
    const mine = JSON.parse(viewingKey) as Viewing;
    unreadStore.getState().setViewing(mine);
    return () => {
      if (sameViewing(unreadStore.getState().viewing, mine)) unreadStore.getState().setViewing(null);
    };
  }, [viewingKey]);
  const newestSaid = lastSaid(messages);
  useEffect(() => {
    if (focused) markSeen(JSON.parse(viewingKey) as NonNullable<Viewing>, newestSaid);
  }, [focused, newestSaid, viewingKey]);

  // Screen readers hear a summary of what others wrote, at most every 2 s.
  const announcer = useRef<ArrivalAnnouncer | null>(null);
  const announcedSeq = useRef(lastSeq(messages));
  useEffect(() => {
    const a = new ArrivalAnnouncer(setAnnouncement);
    announcer.current = a;
    return () => a.dispose();
  }, []);
  useEffect(() => {
    const since = announcedSeq.current;
    const newest = lastSeq(messages);
    announcedSeq.current = newest;
    if (newest <= since) return;
    let count = 0;
    const names: string[] = [];
    for (let i = messages.length - 1; i >= 0 && (messages[i].seq ?? 0) > since; i--) {
      const line = messages[i];
      if (!isSaid(line) || line.user === nickname) continue;
      count += 1;
      if (line.user) names.unshift(line.user);
    }
    announcer.current?.add(count, names);
  }, [messages, nickname]);

  const Row = kind === 'private' ? PrivateRoomMessage : RoomMessage;
  const testId = kind === 'private' ? 'private-message-list' : 'message-list';
  // The scroll bar's gutter is kept even while the list is short: a bar that
  // appears on overflow would make the browser lay the whole list out twice.
  return (
    <div className="relative flex min-h-0 flex-1 flex-col">
      <div
        ref={scroller}
        role="region"
        aria-label={t('room.messages')}
        tabIndex={0}
        data-testid={testId}
        data-following={isFollowing}
        onScroll={onScroll}
        onKeyDown={onKeyDown}
        style={{ scrollbarGutter: 'stable', overflowAnchor: 'none' }}
        className={`scrollbar-thin relative min-h-0 flex-1 overflow-x-hidden overflow-y-auto pb-4 [overflow-wrap:anywhere] focus-visible:outline-2 focus-visible:-outline-offset-2 ${
          wide ? 'px-4 pt-4' : 'px-3 pt-3'
        }`}
      >
        <div ref={content} className="space-y-1">
          {start === 0 && header}
          {drawnRows.map((row) =>
            row.kind === 'line' ? (
              <Row key={row.key} message={row.message} mention={kind === 'public' && mentions(row.message, nickname, test)} />
            ) : row.kind === 'divider' ? (
              <Divider key={row.key} />
            ) : (
              <Omitted key={row.key} count={row.count} />
            ),
          )}
          <div data-testid={`${testId}-end`} />
        </div>
      </div>
      {fresh > 0 && (
        <button
          type="button"
          data-testid="jump-to-newest"
          onClick={jumpToNewest}
          className={`absolute bottom-3 left-1/2 flex -translate-x-1/2 cursor-pointer items-center gap-1.5 rounded-full px-4 py-1.5 text-sm font-semibold text-white shadow-lg ${primary.bg} ${primary.bgHover}`}
        >
          <ArrowDown size={16} aria-hidden="true" />
          {newMessagesLabel(fresh)}
        </button>
      )}
      <div className="sr-only" role="status" aria-live="polite" aria-atomic="true" data-testid="list-announcement">
        {announcement}
      </div>
    </div>
  );
}
