import { useEffect, type ReactNode } from 'react';
import { FingerprintStore } from './fingerprint';

/** Computes the device fingerprint once, when first shown, if there is none yet. */
export function FingerprintProvider({ children }: { children?: ReactNode }) {
  useEffect(() => {
    if (!FingerprintStore.getState().fingerprint) void FingerprintStore.getState().generate();
  }, []);
  return <>{children}</>;
}
