// Each screen fails alone: an error while it draws leaves the frame (rails,
// joined rooms, their connections) in place and shows, where the screen was,
// "Algo salió mal en esta pantalla" with "Reintentar" and "Ir al inicio".
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'wouter';
import { useStore } from 'zustand';
import { ErrorBoundary } from '../shared/ErrorBoundary';
import { faultStore, throwIfScreenFails } from '../shared/faults';
import { ROUTES } from '../shared/paths';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { useTheme } from '../theme/useTheme';

function ScreenFailed({ onRetry, onHome }: { onRetry: () => void; onHome: () => void }) {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  return (
    <div data-testid="screen-failed" role="alert" className="flex h-full w-full flex-col items-center justify-center gap-6 p-6 text-center">
      <p className={`text-lg font-bold ${theme.textMain}`}>{t('screen.failed')}</p>
      <div className="flex flex-wrap justify-center gap-3">
        <button
          type="button"
          data-testid="screen-retry"
          onClick={onRetry}
          className={`cursor-pointer rounded-full px-5 py-2 font-semibold text-white ${primary.bg} ${primary.bgHover}`}
        >
          {t('screen.retry')}
        </button>
        <button
          type="button"
          data-testid="screen-home"
          onClick={onHome}
          className={`cursor-pointer rounded-full border px-5 py-2 font-semibold ${theme.textMain}`}
        >
          {t('screen.home')}
        </button>
      </div>
    </div>
  );
}

/** Throws while drawing when a test made this screen fail (never in a person's window). */
function ScreenFault({ screen }: { screen: string }) {
  useStore(faultStore, (s) => s.screens);
  throwIfScreenFails(screen);
  return null;
}

export function ScreenBoundary({ screen, children }: { screen: string; children: ReactNode }) {
  const [, navigate] = useLocation();
  // The room screen is the same screen for every room: another room on screen tries it again.
  const room = openChatroomsStore((s) => (screen === 'chatroom' ? s.currentChatroomId : null));
  return (
    <ErrorBoundary
      kind="screen"
      what={`the screen ${screen}`}
      resetWhen={room}
      fallback={(retry) => <ScreenFailed onRetry={retry} onHome={() => navigate(ROUTES.home)} />}
    >
      <ScreenFault screen={screen} />
      {children}
    </ErrorBoundary>
  );
}
