import { act, renderHook } from '@testing-library/react';
import type { ChangeEvent } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PICTURE_MAX_BYTES } from './imageFit';
import { preparePicture, type DecodedPicture, type PictureCodec } from './pictureCodec';
import { useImagePicker } from './useImagePicker';

// A real PNG header (IHDR) followed by filler: enough for the size check.
function pngFile(width: number, height: number, name = 'foto.png', type = 'image/png', pad = 0): File {
  const head = new Uint8Array(24 + pad);
  head.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  new DataView(head.buffer).setUint32(16, width);
  new DataView(head.buffer).setUint32(20, height);
  return new File([head], name, { type });
}

/** A codec that "decodes" the declared size and records what it was asked to encode. */
function fakeCodec(overrides: Partial<PictureCodec> = {}) {
  const encoded: { width: number; height: number; quality: number }[] = [];
  let closed = 0;
  const codec: PictureCodec = {
    async decode(file) {
      const b = new DataView(await file.slice(0, 24).arrayBuffer());
      const picture: DecodedPicture = {
        width: b.getUint32(16),
        height: b.getUint32(20),
        async encodeJpeg(size, quality) {
          encoded.push({ ...size, quality });
          return new Blob([`jpeg ${size.width}x${size.height}`], { type: 'image/jpeg' });
        },
        close: () => {
          closed += 1;
        },
      };
      return picture;
    },
    ...overrides,
  };
  return { codec, encoded, closed: () => closed };
}

function changeEvent(file: File | null) {
  const input = document.createElement('input');
  input.type = 'file';
  Object.defineProperty(input, 'files', { value: file ? [file] : [] });
  // The hook must empty the chooser so the same file can be chosen again.
  Object.defineProperty(input, 'value', { value: 'C:\\fakepath\\x', writable: true });
  return { event: { target: input } as unknown as ChangeEvent<HTMLInputElement>, input };
}

describe('preparePicture', () => {
  it('fits into 800 × 800, encodes JPEG at 0.8 and renames to .jpg', async () => {
    const { codec, encoded, closed } = fakeCodec();
    const result = await preparePicture(pngFile(1600, 1200, 'vacaciones.png'), codec);
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    expect(result.file.name).toBe('vacaciones.jpg');
    expect(result.file.type).toBe('image/jpeg');
    expect(encoded).toEqual([{ width: 800, height: 600, quality: 0.8 }]);
    expect(closed()).toBe(1);
  });

  it('refuses before decoding what is not a picture, too big or declares too many pixels', async () => {
    const decode = vi.fn();
    const { codec } = fakeCodec({ decode });
    const cases: [File, string][] = [
      [new File(['hola'], 'nota.txt', { type: 'text/plain' }), 'not-a-picture'],
      [pngFile(100, 100, 'big.png', 'image/png', PICTURE_MAX_BYTES), 'too-many-bytes'],
      [pngFile(20000, 20000), 'too-many-pixels'],
      [new File(['not really a png'], 'fake.png', { type: 'image/png' }), 'unreadable'],
    ];
    for (const [file, refusal] of cases) {
      expect(await preparePicture(file, codec)).toMatchObject({ ok: false, refusal });
    }
    expect(decode).not.toHaveBeenCalled();
  });

  it('reports a decoder or encoder failure and frees what was decoded', async () => {
    const broken = fakeCodec({ decode: () => Promise.reject(new Error('corrupt')) });
    expect(await preparePicture(pngFile(10, 10), broken.codec)).toMatchObject({ ok: false, refusal: 'decode-failed' });

    let closed = 0;
    const failingEncoder: PictureCodec = {
      decode: async () => ({
        width: 10,
        height: 10,
        encodeJpeg: () => Promise.reject(new Error('no canvas')),
        close: () => void (closed += 1),
      }),
    };
    expect(await preparePicture(pngFile(10, 10), failingEncoder)).toMatchObject({ ok: false, refusal: 'encode-failed' });
    expect(closed).toBe(1);
  });
});

describe('useImagePicker', () => {
  let created: string[];
  let revoked: string[];

  beforeEach(() => {
    created = [];
    revoked = [];
    let n = 0;
    URL.createObjectURL = vi.fn(() => {
      const url = `blob:test/${++n}`;
      created.push(url);
      return url;
    });
    URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
  });

  afterEach(() => {
    vi.restoreAllMocks();
  });

  it('keeps the prepared file, the chosen type and a preview, and hands the file to the callback', async () => {
    const { codec } = fakeCodec();
    const { result } = renderHook(() => useImagePicker({ codec, notify: vi.fn() }));
    const { event, input } = changeEvent(pngFile(500, 900, 'retrato.png'));
    const callback = vi.fn();
    await act(() => result.current.handleFileChange(event, callback));

    expect(input.value).toBe('');
    expect(result.current.isProcessing).toBe(false);
    expect(result.current.file?.name).toBe('retrato.jpg');
    expect(result.current.mimeType).toBe('image/png');
    expect(result.current.previewUrl).toBe('blob:test/1');
    expect(callback).toHaveBeenCalledWith(result.current.file);
  });

  it('revokes the preview when it is replaced, cleared and unmounted', async () => {
    const { codec } = fakeCodec();
    const { result, unmount } = renderHook(() => useImagePicker({ codec, notify: vi.fn() }));
    await act(() => result.current.handleFileChange(changeEvent(pngFile(10, 10)).event));
    await act(() => result.current.handleFileChange(changeEvent(pngFile(20, 20)).event));
    expect(revoked).toEqual(['blob:test/1']);
    act(() => result.current.clearImage());
    expect(revoked).toEqual(['blob:test/1', 'blob:test/2']);
    expect(result.current.previewUrl).toBeNull();
    expect(result.current.file).toBeNull();

    await act(() => result.current.handleFileChange(changeEvent(pngFile(30, 30)).event));
    unmount();
    expect(revoked).toEqual(created);
  });

  it('tells the user about an oversized picture and says nothing about a non-picture', async () => {
    const notify = vi.fn();
    const { codec } = fakeCodec();
    const { result } = renderHook(() => useImagePicker({ codec, notify }));
    await act(() => result.current.handleFileChange(changeEvent(pngFile(30000, 30000)).event));
    expect(notify).toHaveBeenCalledWith(expect.stringMatching(/megapíxeles/), { type: 'error' });
    notify.mockClear();
    await act(() => result.current.handleFileChange(changeEvent(new File(['x'], 'a.txt', { type: 'text/plain' })).event));
    expect(notify).not.toHaveBeenCalled();
    expect(result.current.file).toBeNull();
    expect(created).toEqual([]);
  });

  it('keeps only the latest of two overlapping choices', async () => {
    let releaseFirst: () => void = () => {};
    const gate = new Promise<void>((resolve) => (releaseFirst = resolve));
    let reached: () => void = () => {};
    const firstDecoding = new Promise<void>((resolve) => (reached = resolve));
    const slow = fakeCodec();
    const codec: PictureCodec = {
      async decode(file) {
        if ((file as File).name === 'slow.png') {
          reached();
          await gate;
        }
        return slow.codec.decode(file);
      },
    };
    const { result } = renderHook(() => useImagePicker({ codec, notify: vi.fn() }));
    const first = vi.fn();
    let firstDone: Promise<void> = Promise.resolve();
    act(() => {
      firstDone = result.current.handleFileChange(changeEvent(pngFile(10, 10, 'slow.png')).event, first);
    });
    await firstDecoding;
    await act(() => result.current.handleFileChange(changeEvent(pngFile(10, 10, 'fast.png')).event));
    releaseFirst();
    await act(() => firstDone);
    expect(result.current.file?.name).toBe('fast.jpg');
    expect(first).not.toHaveBeenCalled();
    expect(created).toHaveLength(1);
  });
});
