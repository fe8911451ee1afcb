// The voice recorder's box: status, time, progress and its buttons.
import { useTranslation } from 'react-i18next';
import { Pause, Play, Send, Trash2 } from 'lucide-react';
import { useSyncExternalStore } from 'react';
import { useTheme } from '../../theme/useTheme';
import { useChat } from './ChatProvider';
import { RECORDING_LIMIT_S, WARNING_FROM_S, type RecorderView } from './recorder';
import { currentTarget } from './target';
import { IconButton } from '../../shared/IconButton';

export type RecorderDisplay = 'idle' | 'recording' | 'paused';

export function recorderDisplay(view: RecorderView): RecorderDisplay {
  if (!view.active) return 'idle';
  return view.notRecording ? 'paused' : 'recording';
}

const STATUS = {
  idle: 'composer.recorder.idle',
  recording: 'composer.recorder.recording',
  paused: 'composer.recorder.paused',
} as const satisfies Record<RecorderDisplay, string>;

/** "00:ss / 01:00" */
export function recorderTime(seconds: number): string {
  return `00:${String(seconds).padStart(2, '0')} / 01:00`;
}

/** The recorder's state, redrawn at every change. */
export function useRecorderView(): RecorderView {
  const { recorder } = useChat();
  return useSyncExternalStore(recorder.subscribe, recorder.getView);
}

/**
 * A recording that is running (or paused) stays in the composer bar whatever
 * panel is open: it must never go on unseen and send itself at 60 s.
 */
export function RecordingInBar() {
  const view = useRecorderView();
  return view.started ? <RecorderPanel /> : null;
}

export function RecorderPanel() {
  const { t } = useTranslation();
  const { recorder } = useChat();
  const view = useRecorderView();
  const { primary } = useTheme();
  const display = recorderDisplay(view);
  const warning = view.seconds >= WARNING_FROM_S;
  const bar = warning ? 'bg-red-500' : view.notRecording ? 'bg-yellow-500' : primary.bg;
  const icon = 'flex size-8 items-center justify-center rounded-full hover:bg-black/5 dark:hover:bg-white/10';

  const start = () => {
    const target = currentTarget();
    if (target) void recorder.start(target);
  };

  return (
    <div data-testid="voice-recorder" data-state={display} className="mb-2 flex items-center gap-2">
      <div className={`flex min-w-0 flex-1 items-center gap-3 rounded-xl px-3 py-2 ${primary.lightBg}`}>
        <span aria-hidden="true" className={`size-3 shrink-0 rounded-full ${view.notRecording ? 'bg-yellow-500' : 'animate-pulse bg-red-500'}`} />
        <div className="min-w-0 flex-1">
          <div className="flex items-baseline justify-between gap-2 text-xs">
            <span role="status" data-testid="recorder-status" className="truncate font-medium">
              {t(STATUS[display])}
            </span>
            <span data-testid="recorder-time" className={`tabular-nums ${warning ? 'text-red-500' : ''}`}>
              {recorderTime(view.seconds)}
            </span>
          </div>
          <div className="mt-1 h-1.5 w-full overflow-hidden rounded-full bg-black/10 dark:bg-white/10">
            <div
              data-testid="recorder-progress"
              className={`h-full rounded-full ${bar}`}
              style={{ width: `${(view.seconds / RECORDING_LIMIT_S) * 100}%` }}
            />
          </div>
        </div>
        {display === 'recording' ? (
          <IconButton label={t('composer.recorder.pause')} icon={Pause} size={18} className={icon} onClick={() => recorder.pause()} />
        ) : (
          <IconButton
            label={t('composer.recorder.resume')}
            icon={Play}
            size={18}
            className={icon}
            onClick={() => (display === 'paused' ? recorder.resume() : start())}
          />
        )}
        <IconButton
          label={t('composer.recorder.cancel')}
          icon={Trash2}
          size={18}
          className={`${icon} text-red-500`}
          onClick={() => recorder.cancel()}
        />
      </div>
      <button
        type="button"
        title={t('composer.recorder.send')}
        aria-label={t('composer.recorder.send')}
        disabled={!view.active}
        onClick={() => recorder.send()}
        className="flex size-10 shrink-0 items-center justify-center rounded-full bg-green-500 text-white hover:brightness-110 disabled:opacity-50"
      >
        <Send size={18} aria-hidden="true" />
      </button>
    </div>
  );
}
