// The message composer at the bottom of the room view.
import { useTranslation } from 'react-i18next';
import { SendHorizontal, SlidersHorizontal } from 'lucide-react';
import { memo, type KeyboardEvent } from 'react';
import { useWide } from '../../shared/useWide';
import { useTheme } from '../../theme/useTheme';
import { ChatProvider, useChat, type ChatProviderProps } from './ChatProvider';
import { ExtrasPanel } from './ExtrasPanel';
import { FailedMediaList } from './FailedMediaList';
import { FormattingPreview } from './FormattingPreview';
import { MessageInput } from './MessageInput';
import { OfferedPictures } from './PictureSender';
import { RecordingInBar } from './RecorderPanel';

const ExtrasButton = memo(function ExtrasButton() {
  const { t } = useTranslation();
  const { showExtrasMenu, setShowExtrasMenu } = useChat();
  const { theme, primary } = useTheme();
  return (
    <button
      type="button"
      title={t('composer.more')}
      aria-label={t('composer.more')}
      aria-expanded={showExtrasMenu}
      aria-controls="composer-extras"
      data-testid="composer-extras-button"
      onClick={() => setShowExtrasMenu((v) => !v)}
      onKeyDown={(e) => {
        if (e.key !== 'Escape' || !showExtrasMenu) return;
        e.preventDefault();
        setShowExtrasMenu(false);
      }}
      className={`flex size-10 shrink-0 items-center justify-center rounded-full hover:bg-black/5 dark:hover:bg-white/10 ${showExtrasMenu ? primary.text : theme.textSec}`}
    >
      <SlidersHorizontal size={20} aria-hidden="true" />
    </button>
  );
});

const SendButton = memo(function SendButton() {
  const { t } = useTranslation();
  const { submit } = useChat();
  const { primary } = useTheme();
  return (
    <button
      type="button"
      title={t('composer.send')}
      aria-label={t('composer.send')}
      onClick={submit}
      className={`flex size-10 shrink-0 items-center justify-center rounded-full text-white ${primary.bg} ${primary.bgHover}`}
    >
      <SendHorizontal size={18} aria-hidden="true" />
    </button>
  );
});

function Extras() {
  const { showExtrasMenu, setShowExtrasMenu } = useChat();
  // Escape closes the panel as it closes every other one, and the focus
  // goes back to the button that opened it. A dialog opened from the panel
  // takes its own Escape first.
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'Escape' || e.defaultPrevented) return;
    e.preventDefault();
    setShowExtrasMenu(false);
    document.querySelector<HTMLElement>('[data-testid="composer-extras-button"]')?.focus();
  };
  return showExtrasMenu ? (
    <div id="composer-extras" onKeyDown={onKeyDown}>
      <ExtrasPanel />
    </div>
  ) : null;
}

export const ComposerBar = memo(function ComposerBar() {
  const wide = useWide();
  const { theme } = useTheme();
  return (
    <div data-testid="composer" className={`shrink-0 border-t bg-white dark:bg-slate-950 ${theme.border} ${wide ? 'p-4' : 'p-3'}`}>
      <RecordingInBar />
      <Extras />
      <FailedMediaList />
      <OfferedPictures />
      <FormattingPreview />
      <div className="flex items-center gap-2">
        <MessageInput />
        <ExtrasButton />
        <SendButton />
      </div>
    </div>
  );
});

/** The composer with its own state; lives as long as the room view. */
export function Composer(props: Omit<ChatProviderProps, 'children'>) {
  return (
    <ChatProvider {...props}>
      <ComposerBar />
    </ChatProvider>
  );
}
