// The picture-preparation hook shared by the composer's picture dialog and the
// settings' own-photo button: takes a file chooser's change event, prepares
// the picture (pictureCodec.ts) and keeps the result with a preview address.
import { useCallback, useEffect, useRef, useState, type ChangeEvent } from 'react';
import { notify as defaultNotify, type NotifySettings } from '../notify/notify';
import { refusalMessage } from './imageFit';
import { browserPictureCodec, preparePicture, type PictureCodec } from './pictureCodec';

export interface ImagePicker {
  /** The prepared JPEG, or null. */
  file: File | null;
  /** An in-memory address of `file` for an <img>, or null. */
  previewUrl: string | null;
  /** The type of the file as the user chose it. */
  mimeType: string | null;
  isProcessing: boolean;
  handleFileChange(event: ChangeEvent<HTMLInputElement>, callback?: (file: File) => void): Promise<void>;
  /** The same preparation for a file that came another way (pasted, dropped). */
  handleFile(file: File, callback?: (file: File) => void): Promise<void>;
  clearImage(): void;
}

export interface ImagePickerOptions {
  codec?: PictureCodec;
  notify?: (text: string, settings?: NotifySettings) => unknown;
}

interface Picked {
  file: File;
  previewUrl: string;
  mimeType: string;
}

export function useImagePicker({ codec = browserPictureCodec, notify = defaultNotify }: ImagePickerOptions = {}): ImagePicker {
  const [picked, setPicked] = useState<Picked | null>(null);
  const [isProcessing, setProcessing] = useState(false);
  // The preview address we own right now; revoked whenever it is replaced.
  const urlRef = useRef<string | null>(null);
  // Each choice gets a number; a slower earlier choice that finishes late is dropped.
  const choiceRef = useRef(0);
  const mountedRef = useRef(true);

  const replace = useCallback((next: Picked | null) => {
    if (urlRef.current) URL.revokeObjectURL(urlRef.current);
    urlRef.current = next?.previewUrl ?? null;
    setPicked(next);
  }, []);

  useEffect(() => {
    mountedRef.current = true;
    return () => {
      mountedRef.current = false;
      choiceRef.current += 1;
      if (urlRef.current) URL.revokeObjectURL(urlRef.current);
      urlRef.current = null;
    };
  }, []);

  const clearImage = useCallback(() => {
    choiceRef.current += 1;
    setProcessing(false);
    replace(null);
  }, [replace]);

  const handleFile = useCallback(
    async (chosen: File, callback?: (file: File) => void) => {
      const choice = ++choiceRef.current;
      setProcessing(true);
      const result = await preparePicture(chosen, codec);
      if (!mountedRef.current || choice !== choiceRef.current) return;
      setProcessing(false);
      if (!result.ok) {
        const message = refusalMessage(result.refusal);
        if (message) void notify(message, { type: 'error' });
        else if (result.error) console.error('[useImagePicker] picture dropped:', result.refusal, result.error);
        return;
      }
      replace({ file: result.file, previewUrl: URL.createObjectURL(result.file), mimeType: chosen.type });
      callback?.(result.file);
    },
    [codec, notify, replace],
  );

  const handleFileChange = useCallback(
    async (event: ChangeEvent<HTMLInputElement>, callback?: (file: File) => void) => {
      const input = event.target;
      const chosen = input.files?.[0] ?? null;
      // Reset at once so choosing the same file again fires another change.
      input.value = '';
      if (chosen) await handleFile(chosen, callback);
    },
    [handleFile],
  );

  return {
    file: picked?.file ?? null,
    previewUrl: picked?.previewUrl ?? null,
    mimeType: picked?.mimeType ?? null,
    isProcessing,
    handleFileChange,
    handleFile,
    clearImage,
  };
}
