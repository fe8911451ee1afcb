// Turning a chosen picture file into the JPEG we send or keep: check its
// header, decode, draw at the fitted size, encode. The browser's decoder and
// canvas sit behind `PictureCodec` so the steps around them are tested alone.
import {
  checkPictureFile,
  checkPictureSize,
  fitWithin,
  jpegFileName,
  PICTURE_HEADER_BYTES,
  PICTURE_JPEG_QUALITY,
  readPictureSize,
  type PictureRefusal,
  type Size,
} from './imageFit';

export interface DecodedPicture extends Size {
  /** Draws the whole picture scaled into a width × height canvas and encodes it. */
  encodeJpeg(size: Size, quality: number): Promise<Blob>;
  /** Frees the decoded pixels. */
  close(): void;
}

export interface PictureCodec {
  decode(file: Blob): Promise<DecodedPicture>;
}

export type PrepareResult = { ok: true; file: File } | { ok: false; refusal: PictureRefusal; error?: unknown };

async function readBytes(blob: Blob): Promise<Uint8Array> {
  if (typeof blob.arrayBuffer === 'function') return new Uint8Array(await blob.arrayBuffer());
  // Older engines: FileReader does the same job.
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });
}

/**
 * Prepares one chosen file: refused by type, byte size or declared pixel
 * count before anything is decoded; otherwise scaled to fit 800 × 800 (never
 * enlarged) and encoded as JPEG at quality 0.8 under the same name with ".jpg".
 */
export async function preparePicture(file: File, codec: PictureCodec): Promise<PrepareResult> {
  const early = checkPictureFile(file.type, file.size);
  if (early) return { ok: false, refusal: early };
  let declared: Size | null;
  try {
    declared = readPictureSize(await readBytes(file.slice(0, PICTURE_HEADER_BYTES)));
  } catch (error) {
    return { ok: false, refusal: 'unreadable', error };
  }
  const refusal = checkPictureSize(declared);
  if (refusal) return { ok: false, refusal };

  let decoded: DecodedPicture;
  try {
    decoded = await codec.decode(file);
  } catch (error) {
    return { ok: false, refusal: 'decode-failed', error };
  }
  try {
    const blob = await decoded.encodeJpeg(fitWithin(decoded), PICTURE_JPEG_QUALITY);
    return { ok: true, file: new File([blob], jpegFileName(file.name), { type: 'image/jpeg' }) };
  } catch (error) {
    return { ok: false, refusal: 'encode-failed', error };
  } finally {
    decoded.close();
  }
}

function canvasToJpeg(source: CanvasImageSource, { width, height }: Size, quality: number): Promise<Blob> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) return Promise.reject(new Error('no 2d canvas'));
  // JPEG has no transparency; white reads better than the black a transparent
  // PNG would otherwise turn into.
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, width, height);
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(source, 0, 0, width, height);
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('JPEG encoding failed'))), 'image/jpeg', quality);
  });
}

function decodeWithImageElement(file: Blob): Promise<DecodedPicture> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const img = new Image();
    img.onload = () => {
      resolve({
        width: img.naturalWidth,
        height: img.naturalHeight,
        encodeJpeg: (size, quality) => canvasToJpeg(img, size, quality),
        close: () => URL.revokeObjectURL(url),
      });
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('picture could not be decoded'));
    };
    img.src = url;
  });
}

/** The page's own decoder and canvas. */
export const browserPictureCodec: PictureCodec = {
  async decode(file) {
    if (typeof createImageBitmap === 'function') {
      try {
        const bitmap = await createImageBitmap(file);
        return {
          width: bitmap.width,
          height: bitmap.height,
          encodeJpeg: (size, quality) => canvasToJpeg(bitmap, size, quality),
          close: () => bitmap.close(),
        };
      } catch {
        // Some engines refuse some formats here but decode them in an <img>.
      }
    }
    return decodeWithImageElement(file);
  },
};
