// A room's (or conversation's) kept lines around one line chosen in the
// search, read from the history itself, with the chosen line marked; the
// pages before and after load on request.
import { useTranslation } from 'react-i18next';
import { ArrowLeft } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useLocation } from 'wouter';
import { PrivateRoomMessage, RoomMessage } from '../MessageList';
import { IconButton } from '../../shared/IconButton';
import { ROUTES } from '../../shared/paths';
import { useTheme } from '../../theme/useTheme';
import { historyApi, type HistoryLine } from '../../host/historyApi';
import { historyTime, toMessage } from '../../session/historyLine';
import { historySearchStore } from '../../state/history/historySearch';

const AROUND = 25;

interface Shown {
  lines: HistoryLine[];
  moreBefore: boolean;
  moreAfter: boolean;
}

export function HistoryViewPage() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const [, navigate] = useLocation();
  const opened = historySearchStore((s) => s.opened);
  const [shown, setShown] = useState<Shown>({ lines: [], moreBefore: false, moreAfter: false });
  const [error, setError] = useState<string | null>(null);
  const chosen = useRef<HTMLDivElement>(null);
  const linesBox = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!opened) return;
    const { room, peer, lineId } = opened;
    Promise.all([historyApi.readBefore(room, peer, lineId + 1, AROUND), historyApi.readAfter(room, peer, lineId, AROUND)]).then(
      ([before, after]) => setShown({ lines: before.lines.concat(after.lines), moreBefore: before.more_before, moreAfter: after.more_after }),
      (e: Error) => setError(e.message),
    );
  }, [opened]);
  // The chosen result's button is gone with the search page: the focus goes to
  // the lines, so the arrow and page keys read on from there.
  useEffect(() => {
    linesBox.current?.focus({ preventScroll: true });
  }, [opened]);
  useEffect(() => {
    chosen.current?.scrollIntoView({ block: 'center', behavior: 'instant' });
  }, [shown.lines.length > 0]); // eslint-disable-line react-hooks/exhaustive-deps

  if (!opened) {
    return (
      <section data-testid="history-view" className={`p-6 ${theme.bg}`}>
        <p className={theme.textSec}>{t('history.view.pick')}</p>
      </section>
    );
  }
  const Row = opened.peer === '' ? RoomMessage : PrivateRoomMessage;
  const earlier = () => {
    const first = shown.lines[0];
    if (!first) return;
    historyApi.readBefore(opened.room, opened.peer, first.id, AROUND).then(
      (page) => setShown((s) => ({ ...s, lines: page.lines.concat(s.lines), moreBefore: page.more_before })),
      (e: Error) => setError(e.message),
    );
  };
  const later = () => {
    const last = shown.lines[shown.lines.length - 1];
    if (!last) return;
    historyApi.readAfter(opened.room, opened.peer, last.id, AROUND).then(
      (page) => setShown((s) => ({ ...s, lines: s.lines.concat(page.lines), moreAfter: page.more_after })),
      (e: Error) => setError(e.message),
    );
  };
  const pageButton = `rounded-lg px-4 py-2 text-sm ${primary.text} ${theme.itemHover}`;
  const title = opened.peer === '' ? opened.roomName : t('history.privateWith', { room: opened.roomName, peer: opened.peer });
  return (
    <section data-testid="history-view" className={`flex h-full w-full flex-col ${theme.chatBg}`}>
      <header className={`flex h-14 shrink-0 items-center gap-2 border-b px-4 ${theme.border} ${theme.headerBg}`}>
        <IconButton
          label={t('history.view.back')}
          icon={ArrowLeft}
          size={20}
          testId="history-back"
          onClick={() => navigate(ROUTES.search)}
          className={`rounded-full p-1.5 ${theme.textSec} ${theme.itemHover}`}
        />
        <h1 data-testid="history-title" className={`min-w-0 flex-1 truncate text-base font-bold ${theme.textMain}`}>
          {t('history.view.title', { title })}
        </h1>
      </header>
      <div
        ref={linesBox}
        data-testid="history-lines"
        role="region"
        aria-label={t('history.view.lines')}
        tabIndex={0}
        className="scrollbar-thin min-h-0 flex-1 space-y-1 overflow-y-auto px-4 py-3 focus-visible:outline-2 focus-visible:-outline-offset-2"
      >
        {error ? (
          <p role="alert" className="text-sm text-red-500">
            {error}
          </p>
        ) : null}
        {shown.moreBefore ? (
          <div className="flex justify-center">
            <button type="button" data-testid="history-earlier" onClick={earlier} className={pageButton}>
              {t('history.view.earlier')}
            </button>
          </div>
        ) : null}
        {shown.lines.map((line) => {
          const isChosen = line.id === opened.lineId;
          return (
            <div
              key={line.id}
              ref={isChosen ? chosen : undefined}
              data-history-line={line.id}
              data-chosen={isChosen ? '' : undefined}
              title={historyTime(line.time)}
              className={isChosen ? `rounded-lg border-l-4 pl-2 ${primary.border} ${primary.lightBg}` : undefined}
            >
              <Row message={toMessage(line)} />
            </div>
          );
        })}
        {shown.moreAfter ? (
          <div className="flex justify-center">
            <button type="button" data-testid="history-later" onClick={later} className={pageButton}>
              {t('history.view.later')}
            </button>
          </div>
        ) : null}
      </div>
    </section>
  );
}
