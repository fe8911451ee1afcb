// The question discovery asks while a proxy is set: UDP cannot go through
// it, so the rooms' servers would see the person's address. One question at
// a time; whoever answers (or closes it) settles the waiting press.
import { t } from '../i18n';
import { createStore } from '../state/guardedStores';

export function udpProxyQuestion(): string {
  return t('browser.udpProxyQuestion');
}

export interface UdpConsentState {
  open: boolean;
}

export function createUdpConsent() {
  const state = createStore<UdpConsentState>()(() => ({ open: false }));
  let settle: ((yes: boolean) => void) | null = null;

  /** Opens the question; resolves with the answer. */
  function ask(): Promise<boolean> {
    settle?.(false);
    state.setState({ open: true });
    return new Promise<boolean>((resolve) => {
      settle = resolve;
    });
  }

  function answer(yes: boolean): void {
    const pending = settle;
    settle = null;
    state.setState({ open: false });
    pending?.(yes);
  }

  return { state, ask, answer };
}

export type UdpConsent = ReturnType<typeof createUdpConsent>;
export const udpConsent: UdpConsent = createUdpConsent();
