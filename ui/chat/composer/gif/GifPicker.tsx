// The GIF picker: search bar, suggested terms and a grid of results that
// loads more as it scrolls (trending while no term is typed). Choosing a
// result sends its full rendition's address as a public line.
import { textTable } from '../../../i18n';
import { useTranslation } from 'react-i18next';
import { Search, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTheme } from '../../../theme/useTheme';
import { HorizontalScroller } from '../../../shared/HorizontalScroller';
import { isPictureAddress } from '../../../shared/formatted/pictures';
import { useDialogFocus } from '../../../shared/useDialogFocus';
import { ModalOverlay } from '../../../shared/ModalOverlay';
import { submitText } from '../submit';
import { currentTarget } from '../target';
import { createGiphyClient, gridColumns, gridWidth, type GifResult, type GiphyClient } from './giphy';
import type { GifServiceConfig } from './gifService';
import { IconButton } from '../../../shared/IconButton';

const PAGE_SIZE = 24;
const SEARCH_DELAY_MS = 300;
const GAP = 6;

export type GifOutcome = 'sent' | 'notPicture' | 'noRoom' | 'notConnected';

/** What the picker says when a chosen GIF did not leave. */
export const GIF_REFUSALS: Readonly<Record<Exclude<GifOutcome, 'sent'>, string>> = textTable({
  notPicture: 'composer.gif.refusal.notPicture',
  noRoom: 'composer.gif.refusal.noRoom',
  notConnected: 'composer.gif.refusal.notConnected',
});

/** Sends a chosen GIF when its address is a secure picture address. */
export function sendGif(gif: GifResult): GifOutcome {
  if (!isPictureAddress(gif.originalUrl)) return 'notPicture';
  const target = currentTarget();
  if (!target) return 'noRoom';
  return submitText(gif.originalUrl, { history: false, target: { roomId: target.roomId, peer: null } }) ? 'sent' : 'notConnected';
}

function useWindowWidth(): number {
  const [width, setWidth] = useState(() => window.innerWidth);
  useEffect(() => {
    const onResize = () => setWidth(window.innerWidth);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return width;
}

function useDebounced<T>(value: T, delay: number): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), delay);
    return () => clearTimeout(timer);
  }, [value, delay]);
  return settled;
}

interface Results {
  /** The query these results answer; null before the first answer. */
  query: string | null;
  items: GifResult[];
  next: number | null;
  loading: boolean;
  failed: boolean;
}

function useGifResults(client: GiphyClient, query: string) {
  const [state, setState] = useState<Results>({ query: null, items: [], next: 0, loading: false, failed: false });
  const controller = useRef<AbortController | null>(null);

  // State changes only when an answer arrives; a new query shows as loading
  // until then (derived below), so the effect that starts it sets nothing.
  const load = useCallback(
    (from: number, replace: boolean) => {
      controller.current?.abort();
      const abort = new AbortController();
      controller.current = abort;
      const request = query ? client.search(query, from, PAGE_SIZE, abort.signal) : client.trending(from, PAGE_SIZE, abort.signal);
      request.then(
        (page) => {
          if (abort.signal.aborted) return;
          setState((s) => {
            const kept = replace ? [] : s.items;
            const seen = new Set(kept.map((g) => g.id));
            return { query, items: [...kept, ...page.results.filter((g) => !seen.has(g.id))], next: page.next, loading: false, failed: false };
          });
        },
        () => {
          if (abort.signal.aborted) return;
          setState((s) => ({ ...(replace ? { query, items: [], next: 0 } : s), loading: false, failed: true }));
        },
      );
    },
    [client, query],
  );

  useEffect(() => {
    load(0, true);
    return () => controller.current?.abort();
  }, [load]);

  // Another query's results are not shown while this one's first page loads.
  const shown: Results = state.query === query ? state : { query, items: [], next: 0, loading: true, failed: false };

  const more = useCallback(() => {
    if (shown.loading || shown.failed || shown.next === null || shown.next === 0) return;
    setState((s) => ({ ...s, loading: true, failed: false }));
    load(shown.next, false);
  }, [load, shown.loading, shown.failed, shown.next]);

  return { ...shown, more };
}

function useSuggestions(client: GiphyClient, query: string): string[] {
  const [terms, setTerms] = useState<string[]>([]);
  useEffect(() => {
    const abort = new AbortController();
    client.suggestions(query, abort.signal).then(
      (list) => {
        if (!abort.signal.aborted) setTerms(list);
      },
      () => {
        if (!abort.signal.aborted) setTerms([]);
      },
    );
    return () => abort.abort();
  }, [client, query]);
  return terms;
}

/** Places results in columns, each into the shortest one so far. */
function masonry(items: GifResult[], columns: number, columnWidth: number): GifResult[][] {
  const lists: GifResult[][] = Array.from({ length: columns }, () => []);
  const heights = new Array<number>(columns).fill(0);
  for (const gif of items) {
    let shortest = 0;
    for (let c = 1; c < columns; c++) if (heights[c] < heights[shortest]) shortest = c;
    lists[shortest].push(gif);
    heights[shortest] += gif.width > 0 && gif.height > 0 ? (gif.height / gif.width) * columnWidth + GAP : columnWidth + GAP;
  }
  return lists;
}

/**
 * The attribution the GIF service's terms ask of every app that shows its
 * results: drawn here (no picture fetched from the service for it).
 */
function PoweredByGiphy({ dark }: { dark: boolean }) {
  const { t } = useTranslation();
  return (
    <div
      data-testid="giphy-attribution"
      className={`flex shrink-0 items-center justify-end gap-1 px-3 py-1.5 text-[10px] ${dark ? 'bg-black text-white' : 'bg-white text-black'}`}
    >
      <span className="opacity-70">{t('composer.gif.poweredBy')}</span>
      <span aria-hidden="true" className="inline-flex h-3 items-stretch">
        {['#00ff99', '#00ccff', '#9933ff', '#ff6666', '#fff35c'].map((c) => (
          <span key={c} className="w-[3px]" style={{ backgroundColor: c }} />
        ))}
      </span>
      <span className="font-black tracking-wide">GIPHY</span>
    </div>
  );
}

export interface GifPickerProps {
  service: GifServiceConfig;
  onClose(): void;
}

export default function GifPicker({ service, onClose }: GifPickerProps) {
  const { t } = useTranslation();
  const { theme, primary, isDark } = useTheme();
  const client = useMemo(() => createGiphyClient(service), [service]);
  const [term, setTerm] = useState('');
  const query = useDebounced(term.trim(), SEARCH_DELAY_MS);
  const results = useGifResults(client, query);
  const suggestions = useSuggestions(client, query);
  const width = gridWidth(useWindowWidth());
  const columns = gridColumns(width);
  const columnWidth = (width - GAP * (columns - 1)) / columns;
  const lists = useMemo(() => masonry(results.items, columns, columnWidth), [results.items, columns, columnWidth]);

  const dialog = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);
  useDialogFocus(dialog, onClose, search);

  const [refusal, setRefusal] = useState('');
  const choose = (gif: GifResult) => {
    const outcome = sendGif(gif);
    if (outcome === 'sent') onClose();
    else setRefusal(GIF_REFUSALS[outcome]);
  };

  const onScroll = (event: React.UIEvent<HTMLDivElement>) => {
    const el = event.currentTarget;
    if (el.scrollTop + el.clientHeight >= el.scrollHeight - 300) results.more();
  };

  return (
    <ModalOverlay testId="gif-picker-overlay" onClose={onClose}>
      <div
        ref={dialog}
        role="dialog"
        aria-modal="true"
        aria-label={t('composer.gif.search')}
        data-testid="gif-picker"
        data-scheme={isDark ? 'dark' : 'light'}
        className={`flex max-h-[65vh] w-full max-w-[520px] flex-col overflow-hidden rounded-2xl border shadow-2xl ${theme.modalBg}`}
      >
        <div className="flex items-center gap-2 p-3">
          <label className={`flex h-10 min-w-0 flex-1 items-center gap-2 rounded-full border px-3 ${theme.inputBg}`}>
            <Search size={16} aria-hidden="true" className={theme.textSec} />
            <input
              ref={search}
              type="search"
              autoComplete="off"
              placeholder={t('composer.gif.search')}
              aria-label={t('composer.gif.search')}
              data-testid="gif-search"
              value={term}
              onChange={(e) => setTerm(e.target.value)}
              className="min-w-0 flex-1 bg-transparent text-sm outline-none"
            />
          </label>
          <IconButton
            label={t('shared.close')}
            icon={X}
            size={18}
            onClick={onClose}
            className={`flex size-9 items-center justify-center rounded-full hover:bg-black/5 dark:hover:bg-white/10 ${theme.textSec}`}
          />
        </div>
        {refusal ? (
          <p role="alert" data-testid="gif-refusal" className="mx-3 mb-2 rounded-lg bg-red-500/10 px-3 py-2 text-xs text-red-600 dark:text-red-400">
            {refusal}
          </p>
        ) : null}
        {suggestions.length > 0 ? (
          <HorizontalScroller className="px-3 pb-2">
            <div role="group" aria-label={t('composer.gif.suggestions')} data-testid="gif-suggestions" className="flex gap-1.5">
              {suggestions.map((s) => (
                <button
                  key={s}
                  type="button"
                  onClick={() => setTerm(s)}
                  className={`shrink-0 rounded-full px-3 py-1 text-xs font-medium ${primary.badge} border`}
                >
                  {s}
                </button>
              ))}
            </div>
          </HorizontalScroller>
        ) : null}
        <div className="scrollbar-thin min-h-0 flex-1 overflow-y-auto px-3 pb-3" onScroll={onScroll}>
          <div data-testid="gif-grid" data-columns={columns} className="mx-auto flex items-start" style={{ width, gap: GAP }}>
            {lists.map((list, c) => (
              <div key={c} className="flex flex-col" style={{ width: columnWidth, gap: GAP }}>
                {list.map((gif) => (
                  <button
                    key={gif.id}
                    type="button"
                    title={gif.title || 'GIF'}
                    aria-label={gif.title || 'GIF'}
                    data-testid="gif-result"
                    onClick={() => choose(gif)}
                    className={`block overflow-hidden rounded-lg bg-gray-200 focus:outline-none focus-visible:ring-2 dark:bg-slate-800 ${primary.ring}`}
                    style={{ aspectRatio: gif.width > 0 && gif.height > 0 ? `${gif.width} / ${gif.height}` : '1 / 1' }}
                  >
                    <img src={gif.previewUrl} alt="" loading="lazy" referrerPolicy="no-referrer" className="h-full w-full object-cover" />
                  </button>
                ))}
              </div>
            ))}
          </div>
          <p role="status" className={`py-3 text-center text-xs ${theme.textSec}`}>
            {results.loading
              ? t('shared.loading')
              : results.failed
                ? t('composer.gif.failed')
                : results.items.length === 0
                  ? t('composer.gif.none')
                  : ''}
          </p>
        </div>
        <PoweredByGiphy dark={isDark} />
      </div>
    </ModalOverlay>
  );
}
