// The fold-out panel: recorder, swatches and the formatting toolbar.
import { useTranslation } from 'react-i18next';
import { Image as ImageIcon, Mic, PaintBucket, Palette } from 'lucide-react';
import { lazy, Suspense, useState, type ReactNode } from 'react';
import { preferences } from '../../state/profile/preferences';
import { useTheme } from '../../theme/useTheme';
import { useChat } from './ChatProvider';
import { STYLE_CODES, type StyleLetter } from './codes';
import { ColorSwatches } from './ColorSwatches';
import { GifIcon } from './gif/GifIcon';
import { useGifService } from './gif/gifService';
import { PictureSender } from './PictureSender';
import { RecorderPanel, useRecorderView } from './RecorderPanel';
import { useRoomSupportsMedia } from './roomMedia';
import { usePrivateActive } from './target';

// The picker (and its search client) is fetched only when first opened.
const GifPicker = lazy(() => import('./gif/GifPicker'));

const LETTERS = [
  { letter: 'B', title: 'composer.styles.bold', className: 'font-bold' },
  { letter: 'C', title: 'composer.styles.italic', className: 'italic' },
  { letter: 'U', title: 'composer.styles.underline', className: 'underline' },
] as const satisfies readonly { letter: StyleLetter; title: string; className: string }[];

function ToolButton({ title, active = false, onClick, children }: { title: string; active?: boolean; onClick(): void; children: ReactNode }) {
  const { theme, primary } = useTheme();
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={active}
      onClick={onClick}
      className={`flex size-8 shrink-0 items-center justify-center rounded-lg hover:bg-black/5 dark:hover:bg-white/10 ${active ? primary.text : theme.textSec}`}
    >
      {children}
    </button>
  );
}

const Divider = () => <span aria-hidden="true" className="mx-1 h-5 w-px shrink-0 bg-gray-300 dark:bg-slate-600" />;

export function ExtrasPanel() {
  const { t } = useTranslation();
  const { menu, setMenu, appendCode } = useChat();
  const { theme } = useTheme();
  const supportsMedia = useRoomSupportsMedia();
  const audios = preferences((s) => s.enableAudios);
  const pictures = preferences((s) => s.enableImagesScribbles);
  const privateActive = usePrivateActive();
  const gif = useGifService();
  const [gifOpen, setGifOpen] = useState(false);
  const recorderOffered = audios && supportsMedia;
  // A recording under way is drawn in the bar itself (RecordingInBar).
  const recording = useRecorderView().started;

  const toggle = (value: 'fgColors' | 'bgColors' | 'audioRecorder') => setMenu((m) => (m === value ? '' : value));

  return (
    <div data-testid="extras-panel" className="mb-2 rounded-xl bg-gray-100 p-2 dark:bg-slate-800">
      {recorderOffered && menu === 'audioRecorder' && !recording ? <RecorderPanel /> : null}
      {menu === 'fgColors' || menu === 'bgColors' ? <ColorSwatches menu={menu} onCode={appendCode} /> : null}
      <div role="toolbar" aria-label={t('composer.format')} className="flex flex-wrap items-center gap-1">
        <ToolButton title={t('composer.textColour')} active={menu === 'fgColors'} onClick={() => toggle('fgColors')}>
          <Palette size={18} aria-hidden="true" />
        </ToolButton>
        <ToolButton title={t('composer.backgroundColour')} active={menu === 'bgColors'} onClick={() => toggle('bgColors')}>
          <PaintBucket size={18} aria-hidden="true" />
        </ToolButton>
        <Divider />
        {LETTERS.map(({ letter, title, className }) => (
          <button
            key={letter}
            type="button"
            title={t(title)}
            aria-label={t(title)}
            onClick={() => appendCode(STYLE_CODES[letter])}
            className={`flex size-7 shrink-0 items-center justify-center rounded-md text-sm hover:bg-black/5 dark:hover:bg-white/10 ${className} ${theme.textMain}`}
          >
            {letter}
          </button>
        ))}
        <Divider />
        {!privateActive && gif.apiKey !== '' ? (
          <ToolButton title={t('composer.sendGif')} active={gifOpen} onClick={() => setGifOpen(true)}>
            <GifIcon />
          </ToolButton>
        ) : null}
        {recorderOffered ? (
          <ToolButton title={t('composer.recordAudio')} active={menu === 'audioRecorder'} onClick={() => toggle('audioRecorder')}>
            <Mic size={18} aria-hidden="true" />
          </ToolButton>
        ) : null}
        {pictures && supportsMedia ? (
          <PictureSender>
            {(open) => (
              <ToolButton title={t('composer.sendPicture')} onClick={open}>
                <ImageIcon size={16} aria-hidden="true" />
              </ToolButton>
            )}
          </PictureSender>
        ) : null}
      </div>
      {gifOpen ? (
        <Suspense fallback={null}>
          <GifPicker service={gif} onClose={() => setGifOpen(false)} />
        </Suspense>
      ) : null}
    </div>
  );
}
