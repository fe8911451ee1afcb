// The device fingerprint used as login identity. Only the store lives here;
// the code that reads the signals is loaded when `generate` first runs.
import { create } from '../guardedStores';
import type { FingerprintSignals } from './fingerprintSignals';

export type { FingerprintSignals } from './fingerprintSignals';

export interface Fingerprint {
  /** SHA-256 of the compact JSON of `signals`, 64 lower-case hex digits. */
  hash: string;
  signals: FingerprintSignals;
  /** Milliseconds since the Unix epoch. */
  generatedAt: number;
  durationMs: number;
}

export interface FingerprintState {
  fingerprint: Fingerprint | null;
  isLoading: boolean;
  error: string | null;
  generate(): Promise<void>;
  setFingerprint(fingerprint: Fingerprint): void;
  setLoading(isLoading: boolean): void;
  setError(error: string): void;
  reset(): void;
}

export const FINGERPRINT_ERROR = 'Error generando fingerprint';

const initial = { fingerprint: null, isLoading: false, error: null } as const;

function now(): number {
  return typeof performance !== 'undefined' ? performance.now() : Date.now();
}

export const FingerprintStore = create<FingerprintState>()((set, get) => ({
  ...initial,
  async generate() {
    if (get().isLoading) return;
    set({ isLoading: true, error: null });
    const started = now();
    try {
      const { getBrowserFingerprint, fingerprintHash } = await import('./fingerprintSignals');
      const signals = await getBrowserFingerprint();
      const hash = fingerprintHash(signals);
      get().setFingerprint({
        hash,
        signals,
        generatedAt: Date.now(),
        durationMs: Math.round(now() - started),
      });
    } catch (error) {
      console.error('[FingerprintStore]', error);
      const message = error instanceof Error && error.message ? error.message : FINGERPRINT_ERROR;
      get().setError(message);
    }
  },
  setFingerprint: (fingerprint) => set({ fingerprint, isLoading: false, error: null }),
  setLoading: (isLoading) => set({ isLoading }),
  setError: (error) => set({ error, isLoading: false }),
  reset: () => set({ ...initial }),
}));

/** The identity LOGIN carries: the fingerprint once computed, else the stored guid. */
export function loginIdentity(guid: string): string {
  return FingerprintStore.getState().fingerprint?.hash ?? guid;
}
