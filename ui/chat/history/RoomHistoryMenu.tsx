// The room header's menu: search this room's history, export it. Ctrl+F in
// the room view opens the search for this room too.
import { Download, MoreVertical, Search } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useLocation } from 'wouter';
import { IconButton } from '../../shared/IconButton';
import { ROUTES } from '../../shared/paths';
import { useTheme } from '../../theme/useTheme';
import { historyAvailable } from '../../host/historyApi';
import { exportCurrentHistory, scopeSearchToCurrentRoom } from './roomHistoryActions';

/** Ctrl+F (Cmd+F) in the room view searches this room. */
export function useRoomSearchKey(): void {
  const [, navigate] = useLocation();
  useEffect(() => {
    if (!historyAvailable()) return;
    const onKey = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey || e.key.toLowerCase() !== 'f') return;
      if (!scopeSearchToCurrentRoom()) return;
      e.preventDefault();
      navigate(ROUTES.search);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [navigate]);
}

/** What the arrow, Home and End keys do in the open menu. */
const MENU_KEYS: Readonly<Record<string, 'next' | 'previous' | 'first' | 'last'>> = {
  ArrowDown: 'next',
  ArrowUp: 'previous',
  Home: 'first',
  End: 'last',
};

/** The menu item a key moves to from `current` (-1: none has the focus), wrapping at both ends. */
function nextItem(current: number, count: number, step: 'next' | 'previous' | 'first' | 'last'): number {
  if (step === 'first') return 0;
  if (step === 'last') return count - 1;
  if (step === 'next') return (current + 1) % count;
  return current <= 0 ? count - 1 : current - 1;
}

export function RoomHistoryMenu({ className }: { className: string }) {
  const { theme } = useTheme();
  const [, navigate] = useLocation();
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    box.current?.querySelector<HTMLButtonElement>('[role="menuitem"]')?.focus();
    const away = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', away);
    return () => document.removeEventListener('mousedown', away);
  }, [open]);
  if (!historyAvailable()) return null;
  const close = () => {
    setOpen(false);
    box.current?.querySelector<HTMLButtonElement>('[data-testid="room-menu"]')?.focus();
  };
  const item = `flex w-full items-center gap-2 px-4 py-2 text-left text-sm ${theme.textMain} ${theme.itemHover}`;
  return (
    <div
      ref={box}
      className="relative"
      onKeyDown={(e) => {
        if (!open) return;
        if (e.key === 'Escape') {
          e.stopPropagation();
          close();
          return;
        }
        const step = MENU_KEYS[e.key];
        if (step === undefined) return;
        e.preventDefault();
        const items = Array.from(box.current?.querySelectorAll<HTMLButtonElement>('[role="menuitem"]') ?? []);
        items[nextItem(items.indexOf(document.activeElement as HTMLButtonElement), items.length, step)]?.focus();
      }}
      // Tab out of the menu closes it (a press elsewhere does too, above; a
      // blur without a new focus is left to that, so a press on an item lands).
      onBlur={(e) => {
        if (open && e.relatedTarget instanceof Node && !box.current?.contains(e.relatedTarget)) setOpen(false);
      }}
    >
      <IconButton
        label="Opciones de la sala"
        icon={MoreVertical}
        size={22}
        testId="room-menu"
        onClick={() => setOpen((o) => !o)}
        className={className}
      />
      {open ? (
        <div
          role="menu"
          aria-label="Opciones de la sala"
          data-testid="room-menu-items"
          className={`absolute right-0 z-30 mt-1 w-56 overflow-hidden rounded-xl border py-1 shadow-lg ${theme.modalBg} ${theme.border}`}
        >
          <button
            type="button"
            role="menuitem"
            data-testid="room-menu-search"
            className={item}
            onClick={() => {
              setOpen(false);
              if (scopeSearchToCurrentRoom()) navigate(ROUTES.search);
            }}
          >
            <Search size={16} aria-hidden /> Buscar en la sala
          </button>
          <button
            type="button"
            role="menuitem"
            data-testid="room-menu-export"
            className={item}
            onClick={() => {
              setOpen(false);
              void exportCurrentHistory();
            }}
          >
            <Download size={16} aria-hidden /> Exportar historial…
          </button>
        </div>
      ) : null}
    </div>
  );
}
