// "Buscar": the kept lines of every room (or one, from Ctrl+F in a room),
// newest first, with the matched words highlighted; choosing a result opens
// that room's history around the line.
import { useTranslation } from 'react-i18next';
import { Search, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useLocation } from 'wouter';
import { IconButton } from '../../shared/IconButton';
import { ROUTES } from '../../shared/paths';
import { useWide } from '../../shared/useWide';
import { useTheme } from '../../theme/useTheme';
import { historyApi, historyAvailable, type HistoryHit } from '../../host/historyApi';
import { highlightPieces, historyTime } from '../../session/historyLine';
import { historySearchStore } from '../../state/history/historySearch';

const PAGE = 50;
const NO_RESULTS: Results = { hits: [], more: false, error: null, searched: '' };
const TYPING_PAUSE_MS = 250;

interface Results {
  hits: HistoryHit[];
  more: boolean;
  error: string | null;
  searched: string;
}

function Highlighted({ text, ranges }: { text: string; ranges: number[][] }) {
  const { primary } = useTheme();
  return (
    <>
      {highlightPieces(text, ranges).map((piece, i) =>
        piece.hit ? (
          <mark key={i} className={`rounded px-0.5 ${primary.lightBg} ${primary.text}`}>
            {piece.text}
          </mark>
        ) : (
          <span key={i}>{piece.text}</span>
        ),
      )}
    </>
  );
}

function Hit({ hit, onOpen }: { hit: HistoryHit; onOpen: () => void }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const where = hit.peer === '' ? hit.room_name : t('history.privateWith', { room: hit.room_name, peer: hit.peer });
  return (
    <li>
      <button
        type="button"
        data-testid="search-hit"
        onClick={onOpen}
        className={`w-full rounded-xl border p-3 text-left transition-colors ${theme.cardBg} ${theme.cardBorder} ${theme.itemHover}`}
      >
        <span className={`flex flex-wrap items-baseline gap-x-2 text-xs ${theme.textSec}`}>
          <span className="font-semibold">{where}</span>
          <span>{historyTime(hit.time)}</span>
        </span>
        <span className={`mt-1 block break-words text-sm ${theme.textMain}`}>
          <span className="font-semibold">{hit.kind === 'emote' ? `* ${hit.sender} ` : `${hit.sender}: `}</span>
          <Highlighted text={hit.plain} ranges={hit.ranges} />
        </span>
      </button>
    </li>
  );
}

export function SearchPage() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const wide = useWide();
  const [, navigate] = useLocation();
  const query = historySearchStore((s) => s.query);
  const scope = historySearchStore((s) => s.scope);
  const [results, setResults] = useState<Results>({ hits: [], more: false, error: null, searched: '' });
  const input = useRef<HTMLInputElement>(null);
  const asked = useRef(0);

  useEffect(() => input.current?.focus(), []);
  useEffect(() => {
    const words = query.trim();
    const ticket = ++asked.current;
    // Nothing typed: nothing is asked, and earlier answers are not shown (below).
    if (words === '' || !historyAvailable()) return;
    const timer = setTimeout(() => {
      historyApi.search(words, scope?.room ?? null, null, PAGE).then(
        (answer) => ticket === asked.current && setResults({ hits: answer.hits, more: answer.more, error: null, searched: words }),
        (error: Error) => ticket === asked.current && setResults({ hits: [], more: false, error: error.message, searched: words }),
      );
    }, TYPING_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [query, scope]);

  const shown: Results = query.trim() === '' ? NO_RESULTS : results;

  const more = () => {
    const last = results.hits[results.hits.length - 1];
    if (!last) return;
    const ticket = asked.current;
    historyApi.search(results.searched, scope?.room ?? null, last.id, PAGE).then(
      (answer) => ticket === asked.current && setResults((r) => ({ ...r, hits: r.hits.concat(answer.hits), more: answer.more })),
      (error: Error) => ticket === asked.current && setResults((r) => ({ ...r, error: error.message })),
    );
  };

  const open = (hit: HistoryHit) => {
    historySearchStore.getState().openLine({ room: hit.room, roomName: hit.room_name, peer: hit.peer, lineId: hit.id });
    navigate(ROUTES.history);
  };

  return (
    <section data-testid="search-page" className={`flex h-full w-full flex-col ${theme.bg} ${wide ? '' : 'pb-20'}`}>
      <header className={`flex flex-col gap-3 border-b px-6 py-5 ${theme.headerBg} ${theme.border}`}>
        <h1 className={`text-2xl font-light ${theme.textMain}`}>{t('history.search.title')}</h1>
        <label className={`flex items-center gap-2 rounded-xl border px-3 py-2 ${theme.cardBg} ${theme.cardBorder}`}>
          <Search size={18} aria-hidden className={theme.textSec} />
          <input
            ref={input}
            type="search"
            data-testid="search-input"
            aria-label={t('history.search.title')}
            placeholder={t('history.search.placeholder')}
            value={query}
            maxLength={200}
            onChange={(e) => historySearchStore.getState().setQuery(e.target.value)}
            className={`min-w-0 flex-1 bg-transparent text-sm outline-none ${theme.textMain}`}
          />
        </label>
        {scope ? (
          <p data-testid="search-scope" className={`flex items-center gap-2 text-sm ${theme.textSec}`}>
            <span>
              {t('history.search.onlyIn')} <strong className={primary.text}>{scope.name}</strong>
            </span>
            <IconButton
              label={t('history.search.everywhere')}
              icon={X}
              size={16}
              testId="search-scope-clear"
              onClick={() => historySearchStore.getState().setScope(null)}
              className={`rounded-full p-1 ${theme.itemHover}`}
            />
          </p>
        ) : null}
      </header>
      <div className="scrollbar-thin min-h-0 flex-1 overflow-y-auto p-4">
        {!historyAvailable() ? (
          <p className={`text-sm ${theme.textSec}`}>{t('history.search.desktopOnly')}</p>
        ) : shown.error ? (
          <p role="alert" className="text-sm text-red-500">
            {shown.error}
          </p>
        ) : shown.searched !== '' && shown.hits.length === 0 ? (
          <p data-testid="search-empty" className={`text-sm ${theme.textSec}`}>
            {t('history.search.nothing')}
          </p>
        ) : null}
        <ul aria-label={t('history.search.results')} data-testid="search-results" className="mx-auto flex max-w-3xl flex-col gap-2">
          {shown.hits.map((hit) => (
            <Hit key={hit.id} hit={hit} onOpen={() => open(hit)} />
          ))}
        </ul>
        {shown.more ? (
          <div className="mt-3 flex justify-center">
            <button
              type="button"
              data-testid="search-more"
              onClick={more}
              className={`rounded-lg px-4 py-2 text-sm ${primary.text} ${theme.itemHover}`}
            >
              {t('history.search.more')}
            </button>
          </div>
        ) : null}
      </div>
    </section>
  );
}
