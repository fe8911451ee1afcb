// The recorder with a fake microphone and MediaRecorder and fake timers: the
// 60-second limit (also after a pause), cancel, refusals and a capture that
// yields nothing.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLIP_PREFIX, RECORDER_TEXTS, VoiceRecorder, type MediaRecorderLike, type MicrophonePermission, type RecorderPlatform } from './recorder';

class FakeRecorder implements MediaRecorderLike {
  state: 'inactive' | 'recording' | 'paused' = 'inactive';
  ondataavailable: ((event: { data: Blob }) => void) | null = null;
  onstop: (() => void) | null = null;
  constructor(private readonly bytes: string) {}
  start() {
    this.state = 'recording';
  }
  pause() {
    this.state = 'paused';
  }
  resume() {
    this.state = 'recording';
  }
  stop() {
    this.state = 'inactive';
    // As browsers do: the last piece, then stop, after the call returns.
    queueMicrotask(() => {
      this.ondataavailable?.({ data: new Blob([this.bytes]) });
      this.ondataavailable?.({ data: new Blob([]) });
      this.onstop?.();
    });
  }
}

function setup(options: { canRecord?: boolean; permission?: MicrophonePermission; micFails?: boolean; bytes?: string[] } = {}) {
  const recorders: FakeRecorder[] = [];
  const tracksStopped: number[] = [];
  const bytes = [...(options.bytes ?? ['clip-one', 'clip-two', 'clip-three'])];
  const platform: RecorderPlatform = {
    canRecord: () => options.canRecord ?? true,
    permission: async () => options.permission ?? 'granted',
    openMicrophone: async () => {
      if (options.micFails) throw new Error('NotAllowedError');
      const n = recorders.length;
      return { getTracks: () => [{ stop: () => tracksStopped.push(n) }] };
    },
    createRecorder: () => {
      const recorder = new FakeRecorder(bytes.shift() ?? '');
      recorders.push(recorder);
      return recorder;
    },
    readDataUrl: async (blob) => `data:${blob.type};base64,${btoa(await blob.text())}`,
  };
  const errors: string[] = [];
  const delivered: [string, string][] = [];
  const closed = vi.fn();
  const recorder = new VoiceRecorder<string>({
    platform,
    notifyError: (text) => errors.push(text),
    deliver: (dataUrl, target) => delivered.push([atob(dataUrl.slice(CLIP_PREFIX.length)), target]),
    closePanel: closed,
  });
  return { recorder, recorders, errors, delivered, closed, tracksStopped };
}

const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  await vi.advanceTimersByTimeAsync(0);
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('voice recorder', () => {
  it('sends by itself at 60 s, to the target it started with, and returns to idle', async () => {
    const r = setup();
    await r.recorder.start('room-a');
    expect(r.recorder.getView()).toMatchObject({ started: true, notRecording: false, seconds: 0, active: true });
    await vi.advanceTimersByTimeAsync(59_000);
    expect(r.recorder.getView().seconds).toBe(59);
    expect(r.delivered).toEqual([]);
    await vi.advanceTimersByTimeAsync(1_000);
    await flush();
    expect(r.delivered).toEqual([['clip-one', 'room-a']]);
    expect(r.recorder.getView()).toMatchObject({ started: false, notRecording: true, seconds: 0, active: false });
    expect(r.tracksStopped).toEqual([0]);
  });

  it('paused at 30 s, resumed later, still stops at 60 s of recording', async () => {
    const r = setup();
    await r.recorder.start('room-a');
    await vi.advanceTimersByTimeAsync(30_000);
    r.recorder.pause();
    expect(r.recorders[0].state).toBe('paused');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(r.recorder.getView()).toMatchObject({ seconds: 30, notRecording: true, active: true });
    r.recorder.resume();
    await vi.advanceTimersByTimeAsync(29_000);
    expect(r.delivered).toEqual([]);
    await vi.advanceTimersByTimeAsync(1_000);
    await flush();
    expect(r.delivered).toEqual([['clip-one', 'room-a']]);
  });

  it('cancel sends nothing, closes the panel, and a quick restart sends only the new clip to its own target', async () => {
    const r = setup();
    await r.recorder.start('room-a');
    await vi.advanceTimersByTimeAsync(5_000);
    r.recorder.cancel();
    expect(r.closed).toHaveBeenCalledTimes(1);
    // Restart before the cancelled recorder has even finished stopping.
    await r.recorder.start('room-b');
    await flush();
    expect(r.delivered).toEqual([]);
    await vi.advanceTimersByTimeAsync(3_000);
    r.recorder.send();
    await flush();
    expect(r.delivered).toEqual([['clip-two', 'room-b']]);
    expect([...new Set(r.tracksStopped)].sort()).toEqual([0, 1]);
  });

  it.each([
    ['no capture on this platform', { canRecord: false }, RECORDER_TEXTS.unsupported],
    ['permission refused', { permission: 'denied' as const }, RECORDER_TEXTS.denied],
    ['the microphone cannot be opened', { micFails: true }, RECORDER_TEXTS.noAccess],
  ])('%s: says so and stays ready', async (_name, options, text) => {
    const r = setup(options);
    await r.recorder.start('room-a');
    expect(r.errors).toEqual([text]);
    expect(r.recorder.getView()).toMatchObject({ started: false, active: false, seconds: 0 });
    expect(r.recorders).toEqual([]);
  });

  it('a recording that yields no bytes is reported, not sent', async () => {
    const r = setup({ bytes: [''] });
    await r.recorder.start('room-a');
    await vi.advanceTimersByTimeAsync(2_000);
    r.recorder.send();
    await flush();
    expect(r.delivered).toEqual([]);
    expect(r.errors).toEqual([RECORDER_TEXTS.noSound]);
  });

  it('leaving while recording stops the microphone and the tick and discards the clip', async () => {
    const r = setup();
    await r.recorder.start('room-a');
    await vi.advanceTimersByTimeAsync(10_000);
    r.recorder.dispose();
    await flush();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(r.delivered).toEqual([]);
    expect(r.tracksStopped.length).toBeGreaterThan(0);
    expect(vi.getTimerCount()).toBe(0);
    expect(r.recorder.getView().started).toBe(false);
    // A view mounted again (strict mode in development does this) records as before.
    await r.recorder.start('room-b');
    await vi.advanceTimersByTimeAsync(2_000);
    r.recorder.send();
    await flush();
    expect(r.delivered).toEqual([['clip-two', 'room-b']]);
  });

  it('a cancel while the microphone is still opening leaves it closed', async () => {
    const r = setup();
    const starting = r.recorder.start('room-a');
    r.recorder.cancel();
    await starting;
    expect(r.recorders).toEqual([]);
    expect(r.tracksStopped).toEqual([0]);
    expect(r.recorder.getView().started).toBe(false);
  });
});
