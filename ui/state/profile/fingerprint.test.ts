import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FINGERPRINT_ERROR, FingerprintStore } from './fingerprint';
import { fingerprintHash, fingerprintJSON, getBrowserFingerprint, SIGNAL_ORDER, type FingerprintSignals } from './fingerprintSignals';
import { PacketBuilder } from './packetBuilder';
import { preferences } from './preferences';

const control = vi.hoisted(() => ({ calls: 0, failure: null as unknown }));

vi.mock('./fingerprintSignals', async (importOriginal) => {
  const real = await importOriginal<typeof import('./fingerprintSignals')>();
  return {
    ...real,
    getBrowserFingerprint: async () => {
      control.calls++;
      if (control.failure !== null) throw control.failure;
      return real.getBrowserFingerprint();
    },
  };
});

const sha256 = (text: string) => createHash('sha256').update(text, 'utf8').digest('hex');

beforeEach(() => {
  control.calls = 0;
  control.failure = null;
  FingerprintStore.getState().reset();
  // jsdom has no drawing surface; keep its "not implemented" noise out of the log.
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('generate', () => {
  it('two calls in a row compute once, and the record is complete', async () => {
    const first = FingerprintStore.getState().generate();
    expect(FingerprintStore.getState().isLoading).toBe(true);
    await Promise.all([first, FingerprintStore.getState().generate()]);
    expect(control.calls).toBe(1);
    const { fingerprint, isLoading, error } = FingerprintStore.getState();
    expect(isLoading).toBe(false);
    expect(error).toBeNull();
    expect(fingerprint?.hash).toMatch(/^[0-9a-f]{64}$/);
    expect(fingerprint?.hash).toBe(sha256(fingerprintJSON(fingerprint!.signals)));
    expect(Number.isInteger(fingerprint?.durationMs)).toBe(true);
    expect(Math.abs(Date.now() - fingerprint!.generatedAt)).toBeLessThan(10_000);
  });

  it('the same device gives the same hash on the next start', async () => {
    await FingerprintStore.getState().generate();
    const first = FingerprintStore.getState().fingerprint!.hash;
    FingerprintStore.getState().reset();
    await FingerprintStore.getState().generate();
    expect(FingerprintStore.getState().fingerprint!.hash).toBe(first);
  });

  it.each([
    ['with its message', new Error('boom'), 'boom'],
    ['without a message', new Error(''), FINGERPRINT_ERROR],
    ['not an Error at all', 42, FINGERPRINT_ERROR],
  ])('a failure outside the signals is stored %s and LOGIN falls back to guid', async (_n, failure, text) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    control.failure = failure;
    await FingerprintStore.getState().generate();
    expect(FingerprintStore.getState()).toMatchObject({ fingerprint: null, isLoading: false, error: text });
    expect(log).toHaveBeenCalledWith('[FingerprintStore]', failure);
    preferences.setState({ guid: 'ABCDEF0123456789ABCDEF0123456789' });
    expect(PacketBuilder.loginRoom()).toContain('6000ABCDEF0123456789ABCDEF0123456789');
  });

  it('LOGIN carries the fingerprint once there is one', async () => {
    await FingerprintStore.getState().generate();
    expect(PacketBuilder.loginRoom()).toContain(`6000${FingerprintStore.getState().fingerprint!.hash}`);
  });
});

describe('signals', () => {
  it('missing facilities give the "not supported" texts', async () => {
    const s = await getBrowserFingerprint();
    expect(s).toMatchObject({
      canvas: 'canvas_not_supported',
      webgl: 'webgl_not_supported',
      audio: 'audio_not_supported',
      fonts: 'canvas_unavailable',
    });
  });

  it('failing facilities give the "blocked" texts', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => {
      throw new Error('blocked by policy');
    });
    vi.stubGlobal(
      'OfflineAudioContext',
      class {
        constructor() {
          throw new Error('no audio');
        }
      },
    );
    const s = await getBrowserFingerprint();
    expect(s).toMatchObject({ canvas: 'canvas_blocked', webgl: 'webgl_blocked', audio: 'audio_blocked', fonts: 'fonts_blocked' });
  });

  it('the fonts signal lists only fonts that change a measured width', async () => {
    const ctx = {
      font: '',
      measureText(this: { font: string }) {
        // Pretend only Verdana and Impact are installed.
        return { width: /Verdana|Impact/.test(this.font) ? 120 : 100 };
      },
    };
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(((kind: string) =>
      kind === '2d' ? ctx : null) as unknown as HTMLCanvasElement['getContext']);
    const s = await getBrowserFingerprint();
    expect(s.fonts).toBe('Impact,Verdana');
  });

  it('the navigator signals follow the web view, with their fallbacks', async () => {
    vi.stubGlobal('navigator', {
      userAgent: 'UA/1',
      language: 'es-ES',
      languages: ['es-ES', 'en'],
      platform: 'Linux x86_64',
      hardwareConcurrency: undefined,
      cookieEnabled: true,
      doNotTrack: undefined,
      maxTouchPoints: 0,
      plugins: [{ name: 'Zeta' }, { name: 'Alpha' }],
      mimeTypes: undefined,
    });
    const s = await getBrowserFingerprint();
    expect(s).toMatchObject({
      userAgent: 'UA/1',
      language: 'es-ES',
      languages: 'es-ES,en',
      platform: 'Linux x86_64',
      hardwareConcurrency: 'n/a',
      deviceMemory: 'n/a',
      cookieEnabled: true,
      doNotTrack: null,
      plugins: 'Alpha,Zeta',
      mimeTypes: 'n/a',
      touchPoints: 0,
    });
    expect(s.timezoneOffset).toBe(new Date().getTimezoneOffset());
  });
});

describe('hashed text', () => {
  const signals: FingerprintSignals = {
    hdr: false,
    canvas: 'c',
    webgl: 'w',
    audio: '1.000000000000000',
    fonts: 'default_only',
    userAgent: undefined,
    language: 'es',
    languages: '',
    hardwareConcurrency: 4,
    deviceMemory: 'n/a',
    cookieEnabled: true,
    doNotTrack: null,
    plugins: 'n/a',
    mimeTypes: 'n/a',
  };

  it('is compact JSON in member order, leaving out what is not defined', () => {
    expect(fingerprintJSON(signals)).toBe(
      '{"canvas":"c","webgl":"w","audio":"1.000000000000000","fonts":"default_only","language":"es","languages":"",' +
        '"hardwareConcurrency":4,"deviceMemory":"n/a","cookieEnabled":true,"doNotTrack":null,"plugins":"n/a","mimeTypes":"n/a","hdr":false}',
    );
    expect(fingerprintHash(signals)).toBe(sha256(fingerprintJSON(signals)));
    expect(SIGNAL_ORDER).toHaveLength(22);
  });

  it('hashes the UTF-8 bytes (the canvas text carries an emoji)', () => {
    const withEmoji = { ...signals, canvas: 'BrowserFingerprint \u{1F50F}' };
    expect(fingerprintHash(withEmoji)).toBe(sha256(fingerprintJSON(withEmoji)));
  });
});
