// The notices inside the window, at its lower right (above the composer and
// the bottom bar, clear of the header and the first users of the list):
// information and success as status messages, errors as alerts that stay
// until closed. The pointer or
// the focus on them holds their timers, so nothing goes while being read.
import { useTranslation } from 'react-i18next';
import { AlertCircle, CheckCircle2, Info, X } from 'lucide-react';
import { useLayoutEffect, useRef, type RefObject } from 'react';
import { useStore } from 'zustand';
import { toasts, type Toast } from '../notify/toasts';
import { IconButton } from '../shared/IconButton';
import { TOAST_SPACE } from '../shared/ModalOverlay';
import { passFocusOn } from '../shared/passFocusOn';
import { useTheme } from '../theme/useTheme';

const ICONS = { info: Info, success: CheckCircle2, error: AlertCircle } as const;
const ICON_COLOURS = { info: 'text-sky-500', success: 'text-green-500', error: 'text-red-500' } as const;

/** What had the focus before it came to the notices (it goes back there once the last one it was in closes). */
type CameFrom = { current: HTMLElement | null };

function ToastCard({ toast, cameFrom }: { toast: Toast; cameFrom: CameFrom }) {
  const { theme, isDark, primary } = useTheme();
  const { t } = useTranslation();
  const Icon = ICONS[toast.kind];
  const card = useRef<HTMLDivElement>(null);
  // Closed from the keyboard, the notice takes its button with it: the next
  // notice's close button, else what had the focus before, takes it.
  const handOn = () => passFocusOn(card.current, '[data-testid="toast"]', '[data-testid="toast-close"]', cameFrom.current);
  return (
    <div
      ref={card}
      role={toast.kind === 'error' ? 'alert' : 'status'}
      data-testid="toast"
      data-kind={toast.kind}
      className={`pointer-events-auto flex w-full items-start gap-3 rounded-xl border p-3 shadow-lg ${
        isDark ? 'border-slate-700 bg-slate-800' : 'border-gray-200 bg-white'
      } ${toast.kind === 'error' ? 'border-l-4 border-l-red-500' : ''}`}
    >
      <Icon size={20} aria-hidden="true" className={`mt-0.5 shrink-0 ${ICON_COLOURS[toast.kind]}`} />
      <div className="min-w-0 flex-1 [overflow-wrap:anywhere]">
        <p className={`text-sm font-bold ${theme.textMain}`}>
          {toast.title}
          {toast.count > 1 && (
            <span data-testid="toast-count" className={`ml-2 rounded-full px-1.5 text-xs font-semibold ${isDark ? 'bg-slate-700' : 'bg-gray-100'}`}>
              ×{toast.count}
            </span>
          )}
        </p>
        <p data-testid="toast-text" className={`text-sm ${theme.textMain}`}>
          {toast.text}
        </p>
        {toast.action && (
          <button
            type="button"
            data-testid="toast-action"
            onClick={() => {
              handOn();
              toasts.act(toast.id);
            }}
            className={`mt-2 cursor-pointer rounded-md px-2 py-1 text-sm font-semibold ${primary.text} ${primary.lightBg}`}
          >
            {toast.action.label}
          </button>
        )}
      </div>
      <IconButton
        label={t('notify.closeNotice')}
        icon={X}
        size={16}
        testId="toast-close"
        onClick={() => {
          handOn();
          toasts.dismiss(toast.id);
        }}
        className={`shrink-0 rounded-full p-1 ${theme.textSec} ${theme.itemHover}`}
      />
    </div>
  );
}

/**
 * Says, as the page's --toast-space, how much of the window's bottom the
 * notices take, so that dialogs keep their buttons clear of them
 * (shared/ModalOverlay.tsx).
 */
function useToastSpace(stack: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const element = stack.current;
    if (!element) return;
    const root = document.documentElement;
    const measure = () => {
      const top = element.getBoundingClientRect().top;
      const space = element.childElementCount > 0 ? Math.max(0, window.innerHeight - top) : 0;
      root.style.setProperty(TOAST_SPACE, `${Math.ceil(space)}px`);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return () => root.style.removeProperty(TOAST_SPACE);
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    window.addEventListener('resize', measure);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', measure);
      root.style.removeProperty(TOAST_SPACE);
    };
  }, [stack]);
}

export function ToastStack() {
  const shown = useStore(toasts.store, (s) => s.shown);
  const cameFrom = useRef<HTMLElement | null>(null);
  const stack = useRef<HTMLElement | null>(null);
  useToastSpace(stack);
  const { t } = useTranslation();
  return (
    <section
      ref={stack}
      aria-label={t('notify.notices')}
      data-testid="toasts"
      onPointerEnter={() => toasts.pause(true)}
      onPointerLeave={() => toasts.pause(false)}
      onFocus={(e) => {
        toasts.pause(true);
        if (e.relatedTarget instanceof HTMLElement && !e.currentTarget.contains(e.relatedTarget)) cameFrom.current = e.relatedTarget;
      }}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) toasts.pause(false);
      }}
      className="pointer-events-none fixed right-4 bottom-24 z-[1000] flex w-[min(22rem,calc(100vw-2rem))] flex-col gap-2"
    >
      {shown.map((toast) => (
        <ToastCard key={toast.id} toast={toast} cameFrom={cameFrom} />
      ))}
    </section>
  );
}
