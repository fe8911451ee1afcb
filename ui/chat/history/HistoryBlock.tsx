// A list's kept lines from earlier visits, drawn above its live lines with
// the same items, and the "Historial" divider with the date of the newest.
import { useTranslation } from 'react-i18next';
import { memo, useEffect } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { PrivateRoomMessage, RoomMessage } from '../MessageList';
import { useTheme } from '../../theme/useTheme';
import { earlierLinesStore, listKey } from '../../state/history/earlierLines';
import { historyDate, toMessage } from '../../session/historyLine';

export interface HistoryBlockProps {
  /** The room's identity, "ip:port". */
  room: string;
  peer: string;
  /** Lines from this time on are on the live list. */
  since: number;
}

export const HistoryBlock = memo(function HistoryBlock({ room, peer, since }: HistoryBlockProps) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const list = earlierLinesStore(useShallow((s) => s.lists[listKey(room, peer)]));
  useEffect(() => {
    void earlierLinesStore.getState().loadNewest(room, peer, since);
  }, [room, peer, since]);
  if (!list || list.lines.length === 0) return null;
  const Row = peer === '' ? RoomMessage : PrivateRoomMessage;
  const newest = list.lines[list.lines.length - 1];
  // Rows of the list itself (not one box), so the list holds its position
  // on the line under the reader's eye when a page is put above it.
  return (
    <>
      {list.moreBefore ? (
        <div data-testid="history-more" data-history-row="" data-anchor="skip" className={`py-1 text-center text-xs ${theme.textSec}`}>
          {list.loading ? t('shared.loading') : t('history.scrollUp')}
        </div>
      ) : null}
      {list.lines.map((line) => (
        <div key={line.id} data-history-row="" data-history-line={line.id} className="opacity-80">
          <Row message={toMessage(line)} />
        </div>
      ))}
      <div
        role="separator"
        data-testid="history-divider"
        data-history-row=""
        className={`flex items-center gap-3 py-2 text-xs font-semibold ${theme.textSec}`}
      >
        <span aria-hidden="true" className={`h-px flex-1 border-t ${theme.border}`} />
        <span>{t('history.heading', { date: historyDate(newest.time) })}</span>
        <span aria-hidden="true" className={`h-px flex-1 border-t ${theme.border}`} />
      </div>
    </>
  );
});
