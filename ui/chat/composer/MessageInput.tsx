// The one-line input: the only part of the composer that a keystroke redraws.
import { useTranslation } from 'react-i18next';
import { ArrowDown, ArrowUp } from 'lucide-react';
import type { KeyboardEvent } from 'react';
import { preferences } from '../../state/profile/preferences';
import { useTheme } from '../../theme/useTheme';
import { useChat, useChatText, useHistoryEnabled } from './ChatProvider';
import { takePastedPicture } from './offeredPictures';
import { IconButton } from '../../shared/IconButton';

export function MessageInput() {
  const { t } = useTranslation();
  const { text, setText } = useChatText();
  const { browseHistory, submit } = useChat();
  const historyOn = useHistoryEnabled();
  const spellCheck = preferences((s) => s.enableSpellCheck);
  const { theme, primary } = useTheme();

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // An input method still composing owns Enter and the arrows.
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      submit();
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      if (historyOn) browseHistory(event.key === 'ArrowUp' ? 'back' : 'forward');
    }
  };

  const arrow = `flex size-6 items-center justify-center rounded-full ${theme.textSec} hover:bg-gray-100 dark:hover:bg-slate-800`;
  return (
    <div className="relative min-w-0 flex-1">
      <input
        id="messageInput"
        data-testid="message-input"
        type="text"
        autoComplete="off"
        spellCheck={spellCheck}
        placeholder={t('composer.placeholder')}
        aria-label={t('composer.placeholder')}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
        onPaste={(event) => {
          // A picture (or, inside the desktop program, a paste with no text) opens "Enviar Imagen".
          if (takePastedPicture(event.clipboardData)) event.preventDefault();
        }}
        className={`h-10 w-full rounded-full border px-4 text-sm outline-none focus:ring-2 ${primary.ring} ${theme.inputBg} ${historyOn ? 'pr-16' : ''}`}
      />
      {historyOn ? (
        <div className="absolute inset-y-0 right-2 flex items-center gap-0.5">
          <IconButton label={t('composer.previous')} icon={ArrowUp} size={14} className={arrow} onClick={() => browseHistory('back')} />
          <IconButton label={t('composer.next')} icon={ArrowDown} size={14} className={arrow} onClick={() => browseHistory('forward')} />
        </div>
      ) : null}
    </div>
  );
}
