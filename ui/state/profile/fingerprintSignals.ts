// The signals of the device fingerprint. Loaded on demand by
// FingerprintStore.generate, so none of this runs (or is downloaded) before.
// Every signal that has a fallback text yields it when its facility is
// missing or throws; the others are left undefined and so drop out of the
// JSON that is hashed.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

/** Member order matters: it is the order of the JSON text that is hashed. */
export interface FingerprintSignals {
  canvas: string;
  webgl: string;
  audio: string;
  fonts: string;
  userAgent?: string;
  language?: string;
  languages: string;
  platform?: string;
  hardwareConcurrency: number | string;
  deviceMemory: number | string;
  cookieEnabled?: boolean;
  doNotTrack?: string | null;
  screen?: string;
  timezone?: string;
  timezoneOffset?: number;
  plugins: string;
  mimeTypes: string;
  touchPoints?: number;
  colorGamut?: string;
  reducedMotion?: boolean;
  forcedColors?: boolean;
  hdr?: boolean;
}

export const FONT_PROBES: readonly string[] = [
  'Arial',
  'Arial Black',
  'Calibri',
  'Cambria',
  'Comic Sans MS',
  'Courier New',
  'Franklin Gothic Medium',
  'Garamond',
  'Georgia',
  'Helvetica',
  'Helvetica Neue',
  'Impact',
  'Lucida Console',
  'Lucida Sans Unicode',
  'Microsoft Sans Serif',
  'Palatino Linotype',
  'Segoe UI',
  'Tahoma',
  'Times New Roman',
  'Trebuchet MS',
  'Verdana',
  'Gill Sans',
  'Optima',
  'Futura',
];

const FONT_BASES = ['monospace', 'sans-serif', 'serif'] as const;
const FONT_SAMPLE = 'mmmmwwwwiiiiabcdefghijklmnopqrstuvwxyz0123456789';

/** An offline rendering that never finishes must not keep `generate` loading forever. */
const AUDIO_TIMEOUT_MS = 5000;

function makeCanvas(width: number, height: number): HTMLCanvasElement | null {
  if (typeof document === 'undefined') return null;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

async function canvasSignal(): Promise<string> {
  try {
    const canvas = makeCanvas(240, 60);
    const ctx = canvas?.getContext('2d');
    if (!canvas || !ctx) return 'canvas_not_supported';
    ctx.fillStyle = '#f0f0f0';
    ctx.fillRect(0, 0, 240, 60);
    ctx.textBaseline = 'alphabetic';
    ctx.font = '11pt no-real-font-123, Arial';
    ctx.fillStyle = '#069';
    ctx.fillText('BrowserFingerprint \u{1F50F}', 2, 20);
    ctx.font = '18pt Arial';
    ctx.fillStyle = 'rgba(102, 204, 0, 0.8)';
    ctx.fillText('abcdefghij', 4, 45);
    ctx.fillStyle = '#f60';
    ctx.fillRect(125, 5, 62, 20);
    ctx.font = 'bold 9pt Trebuchet MS';
    ctx.fillStyle = '#fff';
    ctx.fillText('FP', 135, 20);
    return canvas.toDataURL('image/png');
  } catch {
    return 'canvas_blocked';
  }
}

async function webglSignal(): Promise<string> {
  try {
    const canvas = makeCanvas(1, 1);
    const gl = (canvas?.getContext('webgl') ?? canvas?.getContext('experimental-webgl')) as WebGLRenderingContext | null | undefined;
    if (!gl) return 'webgl_not_supported';
    let vendor: unknown = gl.getParameter(gl.VENDOR);
    let renderer: unknown = gl.getParameter(gl.RENDERER);
    const debug = gl.getExtension('WEBGL_debug_renderer_info');
    if (debug) {
      vendor = gl.getParameter(debug.UNMASKED_VENDOR_WEBGL);
      renderer = gl.getParameter(debug.UNMASKED_RENDERER_WEBGL);
    }
    const version: unknown = gl.getParameter(gl.VERSION);
    const shading: unknown = gl.getParameter(gl.SHADING_LANGUAGE_VERSION);
    return [vendor, renderer, version, shading].map(String).join(' | ');
  } catch {
    return 'webgl_blocked';
  }
}

type OfflineContextCtor = new (channels: number, length: number, sampleRate: number) => OfflineAudioContext;

async function audioSignal(): Promise<string> {
  const g = globalThis as unknown as { OfflineAudioContext?: OfflineContextCtor; webkitOfflineAudioContext?: OfflineContextCtor };
  const Ctor = g.OfflineAudioContext ?? g.webkitOfflineAudioContext;
  if (!Ctor) return 'audio_not_supported';
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    const context = new Ctor(1, 44100, 44100);
    const oscillator = context.createOscillator();
    oscillator.type = 'triangle';
    oscillator.frequency.value = 10000;
    const compressor = context.createDynamicsCompressor();
    compressor.threshold.value = -50;
    compressor.knee.value = 40;
    compressor.ratio.value = 12;
    compressor.attack.value = 0;
    compressor.release.value = 0.25;
    oscillator.connect(compressor);
    compressor.connect(context.destination);
    oscillator.start(0);
    const rendered = new Promise<AudioBuffer>((resolve, reject) => {
      // Older engines answer through oncomplete rather than the promise.
      context.oncomplete = (event) => resolve(event.renderedBuffer);
      const result = context.startRendering() as Promise<AudioBuffer> | undefined;
      result?.then(resolve, reject);
    });
    const timeout = new Promise<never>((_, reject) => {
      timer = setTimeout(() => reject(new Error('audio rendering timed out')), AUDIO_TIMEOUT_MS);
    });
    const buffer = await Promise.race([rendered, timeout]);
    const samples = buffer.getChannelData(0);
    let sum = 0;
    for (let i = 4500; i < 5000; i++) sum += Math.abs(samples[i] ?? 0);
    return sum.toFixed(15);
  } catch {
    return 'audio_blocked';
  } finally {
    if (timer !== undefined) clearTimeout(timer);
  }
}

async function fontsSignal(): Promise<string> {
  try {
    const ctx = makeCanvas(10, 10)?.getContext('2d');
    if (!ctx) return 'canvas_unavailable';
    const widthOf = (font: string) => {
      ctx.font = font;
      return ctx.measureText(FONT_SAMPLE).width;
    };
    const baseWidths = FONT_BASES.map((base) => widthOf(`16px ${base}`));
    const found = FONT_PROBES.filter((name) => FONT_BASES.some((base, i) => widthOf(`16px "${name}", ${base}`) !== baseWidths[i]));
    return found.length > 0 ? found.join(',') : 'default_only';
  } catch {
    return 'fonts_blocked';
  }
}

/** Reads a value the web view may lack; a throw counts as "not defined". */
function read<T>(get: () => T): T | undefined {
  try {
    return get();
  } catch {
    return undefined;
  }
}

function media(query: string): boolean | undefined {
  return read(() => (typeof matchMedia === 'function' ? matchMedia(query).matches : undefined));
}

function sortedNames(list: ArrayLike<{ name?: string; type?: string }> | undefined, member: 'name' | 'type', max: number): string {
  if (!list) return 'n/a';
  const names: string[] = [];
  for (let i = 0; i < list.length; i++) names.push(String(list[i][member] ?? ''));
  return names.sort().join(',').slice(0, max);
}

/** Computes every signal; never rejects because of one signal failing. */
export async function getBrowserFingerprint(): Promise<FingerprintSignals> {
  const [canvas, webgl, audio, fonts] = await Promise.all([canvasSignal(), webglSignal(), audioSignal(), fontsSignal()]);
  const nav: (Navigator & { deviceMemory?: number }) | undefined = typeof navigator === 'undefined' ? undefined : navigator;
  const scr: Screen | undefined = typeof screen === 'undefined' ? undefined : screen;
  const gamut = (['rec2020', 'p3', 'srgb'] as const).find((g) => media(`(color-gamut: ${g})`));
  return {
    canvas,
    webgl,
    audio,
    fonts,
    userAgent: read(() => nav?.userAgent),
    language: read(() => nav?.language),
    languages: read(() => nav?.languages?.join(',')) ?? '',
    platform: read(() => nav?.platform),
    hardwareConcurrency: read(() => nav?.hardwareConcurrency) ?? 'n/a',
    deviceMemory: read(() => nav?.deviceMemory) ?? 'n/a',
    cookieEnabled: read(() => nav?.cookieEnabled),
    doNotTrack: read(() => (nav ? (nav.doNotTrack ?? null) : undefined)),
    screen: read(() => (scr ? [scr.width, scr.height, scr.colorDepth, scr.pixelDepth, globalThis.devicePixelRatio].join('x') : undefined)),
    timezone: read(() => Intl.DateTimeFormat().resolvedOptions().timeZone),
    timezoneOffset: read(() => new Date().getTimezoneOffset()),
    plugins: read(() => sortedNames(nav?.plugins, 'name', 200)) ?? 'n/a',
    mimeTypes: read(() => sortedNames(nav?.mimeTypes, 'type', 150)) ?? 'n/a',
    touchPoints: read(() => nav?.maxTouchPoints),
    colorGamut: typeof matchMedia === 'function' ? (gamut ?? 'unknown') : undefined,
    reducedMotion: media('(prefers-reduced-motion: reduce)'),
    forcedColors: media('(forced-colors: active)'),
    hdr: media('(dynamic-range: high)'),
  };
}

/** Compact JSON of the signals in member order, SHA-256, lower-case hex. */
export function fingerprintJSON(signals: FingerprintSignals): string {
  const ordered: Record<string, unknown> = {};
  for (const key of SIGNAL_ORDER) ordered[key] = signals[key];
  return JSON.stringify(ordered);
}

export function fingerprintHash(signals: FingerprintSignals): string {
  return bytesToHex(sha256(utf8ToBytes(fingerprintJSON(signals))));
}

export const SIGNAL_ORDER: readonly (keyof FingerprintSignals)[] = [
  'canvas',
  'webgl',
  'audio',
  'fonts',
  'userAgent',
  'language',
  'languages',
  'platform',
  'hardwareConcurrency',
  'deviceMemory',
  'cookieEnabled',
  'doNotTrack',
  'screen',
  'timezone',
  'timezoneOffset',
  'plugins',
  'mimeTypes',
  'touchPoints',
  'colorGamut',
  'reducedMotion',
  'forcedColors',
  'hdr',
];
