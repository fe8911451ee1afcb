// The picture button's hidden file chooser and the "Enviar Imagen" dialog.
import { useTranslation } from 'react-i18next';
import { Image as ImageIcon, Loader2, Send } from 'lucide-react';
import { useCallback, useEffect, useId, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { preferences } from '../../state/profile/preferences';
import { useTheme } from '../../theme/useTheme';
import { useImagePicker } from '../../shared/useImagePicker';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { ModalOverlay } from '../../shared/ModalOverlay';
import { onOfferedPicture } from './offeredPictures';
import { sendPicture } from './pictureSend';
import { DialogHeader } from '../../shared/DialogHeader';

/** Pictures pasted into the input or dropped on the room view open the same dialog. */
export function OfferedPictures() {
  const picker = useImagePicker();
  const { handleFile } = picker;
  useEffect(() => onOfferedPicture((file) => void handleFile(file)), [handleFile]);
  return picker.previewUrl && picker.file ? (
    <PictureDialog file={picker.file} previewUrl={picker.previewUrl} busy={picker.isProcessing} onClose={picker.clearImage} />
  ) : null;
}

export function PictureSender({ children }: { children: (open: () => void) => ReactNode }) {
  // The chooser element as state, not a ref: the open function handed to
  // the render prop then reads no ref while rendering.
  const [chooser, setChooser] = useState<HTMLInputElement | null>(null);
  const picker = useImagePicker();
  const openChooser = useCallback(() => chooser?.click(), [chooser]);
  return (
    <>
      <input
        ref={setChooser}
        type="file"
        accept="image/png, image/jpeg"
        hidden
        tabIndex={-1}
        aria-hidden="true"
        data-testid="picture-input"
        onChange={(event) => picker.handleFileChange(event)}
      />
      {children(openChooser)}
      {picker.previewUrl && picker.file ? (
        <PictureDialog file={picker.file} previewUrl={picker.previewUrl} busy={picker.isProcessing} onClose={picker.clearImage} />
      ) : null}
    </>
  );
}

interface PictureDialogProps {
  file: File;
  previewUrl: string;
  busy: boolean;
  onClose(): void;
}

export function PictureDialog({ file, previewUrl, busy, onClose }: PictureDialogProps) {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const spellCheck = preferences((s) => s.enableSpellCheck);
  const [comment, setComment] = useState('');
  const [sending, setSending] = useState(false);
  const card = useRef<HTMLDivElement>(null);
  const commentField = useRef<HTMLInputElement>(null);
  const titleId = useId();
  useDialogFocus(card, onClose, commentField);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    // One transfer per dialog: the button stays disabled until it is done.
    if (sending || busy) return;
    setSending(true);
    const outcome = await sendPicture(file, comment);
    if (outcome === 'notConnected') {
      // Nothing left: the picture and comment stay for another try.
      setSending(false);
      return;
    }
    onClose();
  };

  return (
    <ModalOverlay testId="picture-dialog-overlay" onClose={onClose}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="picture-dialog"
        className={`w-full max-w-md rounded-2xl border p-4 shadow-2xl ${theme.modalBg}`}
      >
        <DialogHeader titleId={titleId} title={t('composer.picture.title')} icon={ImageIcon} iconClassName={primary.text} onClose={onClose} />
        <img src={previewUrl} alt={t('composer.picture.preview')} className="mx-auto mb-3 max-h-[40vh] rounded-lg object-contain" />
        <form onSubmit={(e) => void submit(e)} className="flex items-center gap-2">
          <input
            ref={commentField}
            id="imageComment"
            type="text"
            autoComplete="off"
            spellCheck={spellCheck}
            placeholder={t('composer.picture.comment')}
            aria-label={t('composer.picture.comment')}
            value={comment}
            onChange={(e) => setComment(e.target.value)}
            className={`h-10 min-w-0 flex-1 rounded-full border px-4 text-sm outline-none focus:ring-2 ${primary.ring} ${theme.inputBg}`}
          />
          <button
            type="submit"
            title={t('composer.send')}
            aria-label={t('composer.send')}
            disabled={sending || busy}
            className={`flex size-10 shrink-0 items-center justify-center rounded-full text-white disabled:opacity-50 ${primary.bg} ${primary.bgHover}`}
          >
            {sending ? <Loader2 size={18} aria-hidden="true" className="animate-spin" /> : <Send size={18} aria-hidden="true" />}
          </button>
        </form>
      </div>
    </ModalOverlay>
  );
}
