// While the typed text holds formatting codes (which an input draws as boxes),
// one line above it shows the text as the room will draw it.
import { useTranslation } from 'react-i18next';
import { memo } from 'react';
import { AresCodes } from '../../protocol/formatting';
import { PreviewMessage } from '../../shared/formatted/compactText';
import { useTheme } from '../../theme/useTheme';
import { useChatText } from './ChatProvider';

const CODES = new Set<string>(Object.values(AresCodes));

/** Whether `text` holds any formatting code. */
export function hasFormattingCodes(text: string): boolean {
  for (const c of text) if (CODES.has(c)) return true;
  return false;
}

const Preview = memo(function Preview({ text }: { text: string }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  return (
    <div
      data-testid="formatting-preview"
      aria-label={t('composer.preview.label')}
      className={`mb-2 flex items-center gap-2 text-xs ${theme.textSec}`}
    >
      <span className="shrink-0">{t('composer.preview.head')}</span>
      <div className="min-w-0 flex-1 overflow-hidden">
        <PreviewMessage item={{ text, user: '' }} />
      </div>
    </div>
  );
});

export function FormattingPreview() {
  const { text } = useChatText();
  return hasFormattingCodes(text) ? <Preview text={text} /> : null;
}
