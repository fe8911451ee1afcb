// The voice recorder's logic, apart from its drawing: start, pause, resume,
// send, cancel, the one-second tick and the 60-second limit. Each recording
// keeps its own recorder, pieces, flags and target, so a recording that is
// still stopping can never send or drop the next one.

import { textTable } from '../../i18n';
import { dataUrlPayload } from '../../protocol/media';
import { readAsDataUrl } from './dataUrl';

export const RECORDING_LIMIT_S = 60;
export const WARNING_FROM_S = 50;
export const CLIP_PREFIX = 'data:audio/mp3;base64,';

export const RECORDER_TEXTS = textTable({
  unsupported: 'composer.recorder.errors.unsupported',
  denied: 'composer.recorder.errors.denied',
  noAccess: 'composer.recorder.errors.noAccess',
  noSound: 'composer.recorder.errors.noSound',
});

export interface MediaRecorderLike {
  readonly state: 'inactive' | 'recording' | 'paused';
  start(): void;
  stop(): void;
  pause(): void;
  resume(): void;
  ondataavailable: ((event: { data: Blob }) => void) | null;
  onstop: (() => void) | null;
}

export interface MicrophoneStream {
  getTracks(): { stop(): void }[];
}

export type MicrophonePermission = 'granted' | 'denied' | 'prompt' | 'unknown';

export interface RecorderPlatform {
  /** Microphone capture and a media recorder exist at all. */
  canRecord(): boolean;
  permission(): Promise<MicrophonePermission>;
  openMicrophone(): Promise<MicrophoneStream>;
  /** A recorder in the platform's default audio format. */
  createRecorder(stream: MicrophoneStream): MediaRecorderLike;
  readDataUrl(blob: Blob): Promise<string>;
}

export interface RecorderView {
  /** A recording was asked for and has not ended. */
  started: boolean;
  /** True unless audio is being captured right now (idle, opening or paused). */
  notRecording: boolean;
  /** Seconds recorded, 0 to 60. */
  seconds: number;
  /** A recorder exists: with `notRecording` this means paused. */
  active: boolean;
}

export interface VoiceRecorderDeps<Target> {
  platform: RecorderPlatform;
  notifyError(text: string): void;
  /** The finished clip's whole data URL, for the target current when it started. */
  deliver(dataUrl: string, target: Target): void;
  /** Cancel closes the recorder's panel. */
  closePanel(): void;
}

interface Recording<Target> {
  recorder: MediaRecorderLike;
  stream: MicrophoneStream;
  pieces: Blob[];
  cancelled: boolean;
  target: Target;
}

const IDLE: RecorderView = Object.freeze({ started: false, notRecording: true, seconds: 0, active: false });

export class VoiceRecorder<Target> {
  private view: RecorderView = IDLE;
  private readonly listeners = new Set<() => void>();
  private current: Recording<Target> | null = null;
  private tick: ReturnType<typeof setInterval> | undefined;
  /** Bumped by every start, cancel and dispose: a start still opening the microphone checks it. */
  private attempt = 0;

  constructor(private readonly deps: VoiceRecorderDeps<Target>) {}

  getView = (): RecorderView => this.view;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  async start(target: Target): Promise<void> {
    if (this.view.started) return;
    const attempt = ++this.attempt;
    this.update({ started: true });
    const { platform } = this.deps;
    if (!platform.canRecord()) {
      this.deps.notifyError(RECORDER_TEXTS.unsupported);
      this.update({ started: false });
      return;
    }
    if ((await platform.permission().catch(() => 'unknown' as const)) === 'denied') {
      if (attempt !== this.attempt) return;
      this.deps.notifyError(RECORDER_TEXTS.denied);
      this.update({ started: false });
      return;
    }
    let stream: MicrophoneStream;
    try {
      stream = await platform.openMicrophone();
    } catch (error) {
      console.error('Error accediendo al micrófono:', error);
      if (attempt === this.attempt) {
        this.deps.notifyError(RECORDER_TEXTS.noAccess);
        this.set(IDLE);
      }
      return;
    }
    if (attempt !== this.attempt) {
      // Cancelled or left while the microphone was opening.
      stopTracks(stream);
      return;
    }
    let recorder: MediaRecorderLike;
    try {
      recorder = platform.createRecorder(stream);
    } catch (error) {
      console.error('Error accediendo al micrófono:', error);
      stopTracks(stream);
      this.deps.notifyError(RECORDER_TEXTS.noAccess);
      this.set(IDLE);
      return;
    }
    const recording: Recording<Target> = { recorder, stream, pieces: [], cancelled: false, target };
    recorder.ondataavailable = (event) => {
      if (event.data && event.data.size > 0) recording.pieces.push(event.data);
    };
    recorder.onstop = () => void this.finish(recording);
    this.current = recording;
    recorder.start();
    this.set({ started: true, notRecording: false, seconds: 0, active: true });
    this.startTick();
  }

  pause(): void {
    const recording = this.current;
    if (!recording || recording.recorder.state !== 'recording') return;
    recording.recorder.pause();
    this.stopTick();
    this.update({ notRecording: true });
  }

  resume(): void {
    const recording = this.current;
    if (!recording || recording.recorder.state !== 'paused') return;
    recording.recorder.resume();
    this.update({ notRecording: false });
    this.startTick();
  }

  /** Stops the recording; the clip goes out once the recorder has handed over its last piece. */
  send(): void {
    const recording = this.current;
    this.current = null;
    this.stopTick();
    this.set(IDLE);
    if (recording) stopRecorder(recording);
  }

  cancel(): void {
    this.discard();
    this.set(IDLE);
    this.deps.closePanel();
  }

  /**
   * The room view is gone: the microphone and the tick stop, the recording is
   * discarded. The recorder itself stays usable (a view mounted again, as
   * React's strict mode does in development, can record anew).
   */
  dispose(): void {
    this.discard();
    this.set(IDLE);
  }

  /** Ends the current recording (or a start still opening the microphone) without sending it. */
  private discard(): void {
    this.attempt++;
    const recording = this.current;
    this.current = null;
    this.stopTick();
    if (!recording) return;
    recording.cancelled = true;
    stopRecorder(recording);
    // The microphone goes at once, not when the recorder gets round to stopping.
    stopTracks(recording.stream);
  }

  private async finish(recording: Recording<Target>): Promise<void> {
    stopTracks(recording.stream);
    if (recording.cancelled) return;
    const blob = new Blob(recording.pieces, { type: 'audio/mp3' });
    if (blob.size === 0) {
      this.deps.notifyError(RECORDER_TEXTS.noSound);
      return;
    }
    let base64: string;
    try {
      const dataUrl = await this.deps.platform.readDataUrl(blob);
      base64 = dataUrlPayload(dataUrl);
    } catch (error) {
      console.error('Error leyendo el audio grabado:', error);
      this.deps.notifyError(RECORDER_TEXTS.noSound);
      return;
    }
    if (base64 === '') {
      this.deps.notifyError(RECORDER_TEXTS.noSound);
      return;
    }
    this.deps.deliver(CLIP_PREFIX + base64, recording.target);
  }

  private startTick(): void {
    this.stopTick();
    this.tick = setInterval(() => {
      const seconds = this.view.seconds + 1;
      if (seconds >= RECORDING_LIMIT_S) {
        this.send();
        return;
      }
      this.update({ seconds });
    }, 1000);
  }

  private stopTick(): void {
    clearInterval(this.tick);
    this.tick = undefined;
  }

  private update(change: Partial<RecorderView>): void {
    this.set({ ...this.view, ...change });
  }

  private set(view: RecorderView): void {
    this.view = view;
    for (const listener of this.listeners) listener();
  }
}

function stopRecorder(recording: Recording<unknown>): void {
  try {
    if (recording.recorder.state !== 'inactive') recording.recorder.stop();
    else stopTracks(recording.stream);
  } catch (error) {
    console.error('Error deteniendo la grabación:', error);
    stopTracks(recording.stream);
  }
}

function stopTracks(stream: MicrophoneStream): void {
  for (const track of stream.getTracks()) {
    try {
      track.stop();
    } catch {
      // a track that already ended
    }
  }
}

/** The web view's microphone and MediaRecorder. */
export const browserRecorderPlatform: RecorderPlatform = {
  canRecord: () =>
    typeof navigator !== 'undefined' && typeof navigator.mediaDevices?.getUserMedia === 'function' && typeof MediaRecorder !== 'undefined',
  permission: async () => {
    try {
      const status = await navigator.permissions?.query({ name: 'microphone' as PermissionName });
      return status ? status.state : 'unknown';
    } catch {
      // engines that do not know the microphone permission name
      return 'unknown';
    }
  },
  openMicrophone: () => navigator.mediaDevices.getUserMedia({ audio: true, video: false }),
  createRecorder: (stream) => new MediaRecorder(stream as MediaStream) as unknown as MediaRecorderLike,
  readDataUrl: readAsDataUrl,
};
