// Asked before discovery sends anything while a proxy is set: UDP goes
// around the proxy. Escape, the overlay and "Cancelar" all say no.
import { useTranslation } from 'react-i18next';
import { useEffect, useId, useRef } from 'react';
import { useStore } from 'zustand';
import { ModalOverlay } from '../shared/ModalOverlay';
import { useDialogFocus } from '../shared/useDialogFocus';
import { useTheme } from '../theme/useTheme';
import { udpConsent, udpProxyQuestion } from './udpConsent';

function Question() {
  const { theme, primary } = useTheme();
  const box = useRef<HTMLDivElement>(null);
  const cancel = useRef<HTMLButtonElement>(null);
  const textId = useId();
  const no = () => udpConsent.answer(false);
  const { t } = useTranslation();
  useDialogFocus(box, no, cancel);
  // Leaving the page with the question open is a no.
  useEffect(() => () => udpConsent.answer(false), []);
  return (
    <ModalOverlay testId="udp-consent-overlay" onClose={no}>
      <div
        ref={box}
        role="alertdialog"
        aria-modal="true"
        aria-describedby={textId}
        aria-label={t('browser.discover')}
        data-testid="udp-consent-dialog"
        tabIndex={-1}
        className={`w-full max-w-md rounded-2xl border p-6 shadow-xl ${theme.cardBg} ${theme.cardBorder}`}
      >
        <p id={textId} className={`mb-5 text-sm ${theme.textMain}`}>
          {udpProxyQuestion()}
        </p>
        <div className="flex justify-end gap-2">
          <button
            ref={cancel}
            type="button"
            data-testid="udp-consent-cancel"
            onClick={no}
            className={`rounded-lg border px-4 py-2 text-sm font-medium ${theme.border} ${theme.textMain} ${theme.itemHover}`}
          >
            {t('shared.cancel')}
          </button>
          <button
            type="button"
            data-testid="udp-consent-continue"
            onClick={() => udpConsent.answer(true)}
            className={`rounded-lg px-4 py-2 text-sm font-medium text-white ${primary.bg}`}
          >
            {t('shared.continue')}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}

export function UdpConsentDialog() {
  const open = useStore(udpConsent.state, (s) => s.open);
  return open ? <Question /> : null;
}
