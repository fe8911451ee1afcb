// The room browser at "/chatrooms": the directory as cards, discovery,
// search, pins and the manual room form.
import { useTranslation } from 'react-i18next';
import { Search } from 'lucide-react';
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { useWide } from '../shared/useWide';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { DarkModeToggle } from '../theme/DarkModeToggle';
import { useTheme } from '../theme/useTheme';
import { DiscoveryToolbar } from './DiscoveryToolbar';
import { gridWindow } from './gridWindow';
import { visibleChatrooms } from './listing';
import { ManualRoomDialog } from './ManualRoomDialog';
import { RoomCard } from './RoomCard';

export function RoomBrowserPage() {
  const { theme, isDark } = useTheme();
  const wide = useWide();
  const formIsOpen = chatroomsStore((s) => s.formIsOpen);
  const { t } = useTranslation();
  return (
    <section data-testid="chatrooms-page" className={`flex h-full w-full flex-col ${isDark ? 'bg-slate-900' : 'bg-gray-50'}`}>
      <header className={`shrink-0 border-b px-4 py-4 md:px-6 ${theme.border}`}>
        <div className="flex items-center justify-between gap-3">
          <div className="flex min-w-0 flex-wrap items-center gap-3">
            <h1 className={`text-xl font-light md:text-2xl ${theme.textMain}`}>{t('browser.title')}</h1>
            <DiscoveryToolbar />
          </div>
          {!wide && <DarkModeToggle />}
        </div>
        <SearchField />
      </header>
      <RoomGrid />
      {formIsOpen && <ManualRoomDialog />}
    </section>
  );
}

function SearchField() {
  const { theme, primary } = useTheme();
  const searchTerm = chatroomsStore((s) => s.searchTerm);
  const setSearchTerm = chatroomsStore((s) => s.setSearchTerm);
  const { t } = useTranslation();
  return (
    <div className="relative mt-3">
      <Search size={18} aria-hidden="true" className={`pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 ${theme.textSec}`} />
      <input
        type="search"
        value={searchTerm}
        onChange={(e) => setSearchTerm(e.target.value)}
        placeholder={t('browser.searchPlaceholder')}
        aria-label={t('browser.search')}
        data-testid="room-search"
        className={`w-full rounded-xl border py-2 pl-10 pr-3 outline-none focus:ring-2 ${theme.inputBg} ${primary.borderFocus} ${primary.ring}`}
      />
    </div>
  );
}

/** The grid's columns: one, two from 768 px, three from 1024 px of window width. */
const COLUMN_QUERIES = ['(min-width: 1024px)', '(min-width: 768px)'] as const;

function currentColumns(): number {
  if (typeof matchMedia !== 'function') return 1;
  if (matchMedia(COLUMN_QUERIES[0]).matches) return 3;
  return matchMedia(COLUMN_QUERIES[1]).matches ? 2 : 1;
}

function useGridColumns(): number {
  const [columns, setColumns] = useState(currentColumns);
  useEffect(() => {
    if (typeof matchMedia !== 'function') return;
    const lists = COLUMN_QUERIES.map((q) => matchMedia(q));
    const update = () => setColumns(currentColumns());
    for (const list of lists) list.addEventListener('change', update);
    return () => {
      for (const list of lists) list.removeEventListener('change', update);
    };
  }, []);
  return columns;
}

/** Height of a card before one has been measured, and the grid's gap (gap-4). */
const ESTIMATED_CARD_HEIGHT = 200;
const GRID_GAP = 16;

/** Scroll position and height of the scrolling box, followed as they change. */
function useScrollView(box: RefObject<HTMLDivElement | null>) {
  const [view, setView] = useState({ top: 0, height: 0 });
  useEffect(() => {
    const el = box.current;
    if (!el) return;
    const update = () =>
      setView((v) => (v.top === el.scrollTop && v.height === el.clientHeight ? v : { top: el.scrollTop, height: el.clientHeight }));
    update();
    el.addEventListener('scroll', update, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    observer?.observe(el);
    return () => {
      el.removeEventListener('scroll', update);
      observer?.disconnect();
    };
  }, [box]);
  return view;
}

/**
 * The cards of the rooms in view only (gridWindow.ts): thousands of found
 * rooms cost what a screenful does. Cards are one height (a one-line topic),
 * measured from the first drawn card.
 */
function RoomGrid() {
  const { t } = useTranslation();
  const chatrooms = chatroomsStore((s) => s.chatrooms);
  const pinnedChatrooms = chatroomsStore((s) => s.pinnedChatrooms);
  const searchTerm = chatroomsStore((s) => s.searchTerm);
  const rooms = useMemo(() => visibleChatrooms(chatrooms, pinnedChatrooms, searchTerm), [chatrooms, pinnedChatrooms, searchTerm]);
  const pins = useMemo(() => new Set(pinnedChatrooms), [pinnedChatrooms]);
  const columns = useGridColumns();
  const box = useRef<HTMLDivElement>(null);
  const grid = useRef<HTMLDivElement>(null);
  const view = useScrollView(box);
  const [cardHeight, setCardHeight] = useState(ESTIMATED_CARD_HEIGHT);
  // Before the box has a height (first frame, tests), a window's worth.
  const viewHeight = view.height > 0 ? view.height : typeof window === 'undefined' ? 800 : window.innerHeight;
  const shown = gridWindow(rooms.length, columns, cardHeight, GRID_GAP, view.top, viewHeight);
  // Measured again when the cards drawn or the columns change (a narrower column may wrap a badge).
  useLayoutEffect(() => {
    const card = grid.current?.firstElementChild as HTMLElement | null | undefined;
    const height = card?.offsetHeight ?? 0;
    if (height > 0 && height !== cardHeight) setCardHeight(height);
  }, [cardHeight, rooms, columns, shown.first]);
  return (
    <div ref={box} className="scrollbar-thin min-h-0 flex-1 overflow-y-auto p-4 pb-20 md:p-6">
      {rooms.length === 0 ? (
        <p data-testid="no-rooms" className="mt-10 text-center text-gray-500">
          {t('browser.noRooms')}
        </p>
      ) : (
        <div data-testid="room-grid-space" className="relative" style={{ height: shown.height }}>
          <div
            ref={grid}
            data-testid="room-grid"
            data-rooms={rooms.length}
            className="absolute inset-x-0 grid gap-4"
            style={{ top: shown.top, gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}
          >
            {rooms.slice(shown.first, shown.end).map((room) => (
              <RoomCard key={room.id} room={room} pinned={pins.has(room.id)} />
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
