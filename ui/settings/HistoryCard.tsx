// "Historial": whether the chat history is kept on disk, for how long, how
// much it takes, and deleting it (after a confirmation).
import { useTranslation } from 'react-i18next';
import { formatNumber, formatSize, t } from '../i18n';
import { Trash2 } from 'lucide-react';
import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { historyApi, historyAvailable, type HistoryStatus } from '../host/historyApi';
import { stoppedReason } from '../session/historyRecorder';
import { notify } from '../notify/notify';
import { ModalOverlay } from '../shared/ModalOverlay';
import { DialogHeader } from '../shared/DialogHeader';
import { useDialogFocus } from '../shared/useDialogFocus';
import { earlierLinesStore } from '../state/history/earlierLines';
import { preferences } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';

export const RETENTION_CHOICES: ReadonlyArray<{ days: number; label(): string }> = [
  { days: 30, label: () => t('settings.history.days', { count: 30 }) },
  { days: 365, label: () => t('settings.history.years', { count: 1 }) },
  { days: 0, label: () => t('settings.history.forever') },
];

/** Bytes as the card shows them ("0 B", "12,4 MB"). */
export function sizeText(bytes: number): string {
  return formatSize(bytes);
}

function ConfirmClear({ onConfirm, onClose }: { onConfirm(): void; onClose(): void }) {
  const { theme } = useTheme();
  const { t } = useTranslation();
  const card = useRef<HTMLDivElement>(null);
  const titleId = useId();
  useDialogFocus(card, onClose);
  return (
    <ModalOverlay testId="history-clear-overlay" onClose={onClose}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="history-clear-dialog"
        className={`w-full max-w-sm rounded-2xl border p-6 shadow-2xl ${theme.modalBg}`}
      >
        <DialogHeader titleId={titleId} title={t('settings.history.clearTitle')} />
        <p className={`mb-5 text-sm ${theme.textSec}`}>{t('settings.history.clearText')}</p>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className={`rounded-lg px-4 py-2 text-sm ${theme.textMain} ${theme.itemHover}`}>
            {t('shared.cancel')}
          </button>
          <button
            type="button"
            data-testid="history-clear-confirm"
            onClick={onConfirm}
            className="rounded-lg bg-red-600 px-4 py-2 text-sm font-semibold text-white hover:bg-red-700"
          >
            {t('settings.history.clear')}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}

export function HistoryCard() {
  const { t } = useTranslation();
  const { theme, primary, isDark } = useTheme();
  const save = preferences((s) => s.saveChatLog);
  const days = preferences((s) => s.chatLogRetentionDays);
  const setPreference = preferences((s) => s.setPreference);
  const [status, setStatus] = useState<HistoryStatus | null>(null);
  const [confirming, setConfirming] = useState(false);
  const switchId = useId();
  const available = historyAvailable();
  const refresh = useCallback(() => {
    if (!available) return;
    historyApi.status().then(setStatus, () => setStatus(null));
  }, [available]);
  useEffect(refresh, [refresh, save, days]);

  const clear = () => {
    setConfirming(false);
    historyApi.clear(null).then(
      () => {
        // Lines already read back leave the open lists too.
        earlierLinesStore.getState().forgetAll();
        notify(t('settings.history.cleared'));
        refresh();
      },
      (error: Error) => notify(error.message, { type: 'error' }),
    );
  };

  return (
    <Card title={t('settings.history.title')} testId="history-card">
      {!available ? (
        <p className={`text-sm ${theme.textSec}`}>{t('settings.history.desktopOnly')}</p>
      ) : (
        <div className="flex flex-col gap-4">
          <div className="flex items-center gap-4">
            <div className="min-w-0 flex-1">
              <p id={switchId} className={`text-sm font-medium ${theme.textMain}`}>
                {t('settings.history.save')}
              </p>
              <p className={`text-xs ${theme.textSec}`}>{t('settings.history.saveText')}</p>
            </div>
            <button
              type="button"
              role="switch"
              data-testid="switch-saveChatLog"
              aria-checked={save}
              aria-labelledby={switchId}
              onClick={() => setPreference({ key: 'saveChatLog', value: !save })}
              className={`relative h-6 w-11 shrink-0 rounded-full transition-colors duration-300 ${save ? primary.bg : isDark ? 'bg-slate-700' : 'bg-gray-300'}`}
            >
              <span
                aria-hidden
                className={`absolute left-1 top-1 h-4 w-4 rounded-full bg-white shadow transition-transform duration-300 ${save ? 'translate-x-5' : 'translate-x-0'}`}
              />
            </button>
          </div>
          <fieldset>
            <legend className={`mb-2 text-sm font-medium ${theme.textMain}`}>{t('settings.history.keep')}</legend>
            <div className="flex flex-wrap gap-2" data-testid="history-retention">
              {RETENTION_CHOICES.map((choice) => (
                <label
                  key={choice.days}
                  className={`cursor-pointer rounded-lg border px-3 py-1.5 text-sm ${theme.border} ${days === choice.days ? `${primary.lightBg} ${primary.text}` : theme.textMain}`}
                >
                  <input
                    type="radio"
                    name="history-retention"
                    className="sr-only"
                    checked={days === choice.days}
                    onChange={() => setPreference({ key: 'chatLogRetentionDays', value: choice.days })}
                  />
                  {choice.label()}
                </label>
              ))}
            </div>
          </fieldset>
          <p data-testid="history-size" className={`text-sm ${theme.textSec}`}>
            {status
              ? t('settings.history.size', { count: status.lines, size: sizeText(status.bytes), lines: formatNumber(status.lines) })
              : t('settings.history.sizeUnknown')}
            {status?.state === 'stopped' ? t('settings.history.stopped', { reason: stoppedReason(status.reason) }) : ''}
          </p>
          <div>
            <button
              type="button"
              data-testid="history-clear"
              onClick={() => setConfirming(true)}
              className="flex items-center gap-2 rounded-lg border border-red-500 px-4 py-2 text-sm font-medium text-red-600 hover:bg-red-500/10"
            >
              <Trash2 size={16} aria-hidden /> {t('settings.history.clear')}
            </button>
          </div>
        </div>
      )}
      {confirming ? <ConfirmClear onConfirm={clear} onClose={() => setConfirming(false)} /> : null}
    </Card>
  );
}
