// A menu popup and its items: the first item takes the focus when it opens,
// the arrows, Home and End move among the items, Escape, a press outside or
// Tab out of it closes it, and choosing an item closes it before the item
// acts, with the focus given back to what opened it (so a dialog the item
// opens returns the focus there too).
import type { LucideIcon } from 'lucide-react';
import { createContext, useContext, useEffect, useRef, type CSSProperties, type ReactNode } from 'react';
import { useLatest } from '../useLatest';
import { useTheme } from '../../theme/useTheme';
import { MENU_KEYS, nextMenuItem } from './menuKeys';

const ITEMS = '[role="menuitem"]:not([disabled]), [role="menuitemradio"]:not([disabled]), [role="menuitemcheckbox"]:not([disabled])';

/** Closes the menu an item is in (and gives the focus back to the opener). */
const MenuCloseContext = createContext<() => void>(() => {});

export interface MenuPopupProps {
  label: string;
  testId: string;
  /** Closes the menu; `restoreFocus` false when the focus moved on by itself (Tab, a press elsewhere). */
  onClose(restoreFocus: boolean): void;
  className?: string;
  style?: CSSProperties;
  children: ReactNode;
}

export function MenuPopup({ label, testId, onClose, className = '', style, children }: MenuPopupProps) {
  const { theme } = useTheme();
  const box = useRef<HTMLDivElement>(null);
  const close = useLatest(onClose);
  useEffect(() => {
    box.current?.querySelector<HTMLElement>(ITEMS)?.focus();
    const away = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) close.current(false);
    };
    document.addEventListener('mousedown', away);
    return () => document.removeEventListener('mousedown', away);
  }, [close]);
  return (
    <MenuCloseContext.Provider value={() => close.current(true)}>
      <div
        ref={box}
        role="menu"
        aria-label={label}
        data-testid={testId}
        style={style}
        className={`z-50 w-60 overflow-hidden rounded-xl border py-1 shadow-lg ${theme.modalBg} ${theme.border} ${className}`}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.stopPropagation();
            e.preventDefault();
            close.current(true);
            return;
          }
          const step = MENU_KEYS[e.key];
          if (step === undefined) return;
          e.preventDefault();
          e.stopPropagation();
          const items = Array.from(box.current?.querySelectorAll<HTMLElement>(ITEMS) ?? []);
          items[nextMenuItem(items.indexOf(document.activeElement as HTMLElement), items.length, step)]?.focus();
        }}
        // Tab out of the menu closes it (a press elsewhere does too, above; a
        // blur without a new focus is left to that, so a press on an item lands).
        onBlur={(e) => {
          if (e.relatedTarget instanceof Node && !box.current?.contains(e.relatedTarget)) close.current(false);
        }}
      >
        {children}
      </div>
    </MenuCloseContext.Provider>
  );
}

/** A run of items that belong together, set off from the group before it by a line; `label` names it for screen readers. */
export function MenuGroup({ label, children }: { label?: string; children: ReactNode }) {
  const { theme } = useTheme();
  return (
    <div role="group" aria-label={label} className={`border-t py-1 first:border-t-0 first:pt-0 last:pb-0 ${theme.border}`}>
      {children}
    </div>
  );
}

export interface MenuItemProps {
  label: string;
  onSelect(): void;
  icon?: LucideIcon;
  testId?: string;
  /** Set: one choice of several (a radio item), ticked when true. */
  checked?: boolean;
  disabled?: boolean;
  /** Drawn in the warning colour (an action that removes someone or something). */
  danger?: boolean;
}

export function MenuItem({ label, onSelect, icon: Icon, testId, checked, disabled = false, danger = false }: MenuItemProps) {
  const { theme } = useTheme();
  const closeMenu = useContext(MenuCloseContext);
  const radio = checked !== undefined;
  return (
    <button
      type="button"
      role={radio ? 'menuitemradio' : 'menuitem'}
      aria-checked={radio ? checked : undefined}
      data-testid={testId}
      disabled={disabled}
      className={`flex w-full items-center gap-2 px-4 py-2 text-left text-sm ${danger ? 'text-red-500' : theme.textMain} ${
        disabled ? 'cursor-not-allowed opacity-40' : `cursor-pointer ${theme.itemHover}`
      }`}
      onClick={() => {
        closeMenu();
        onSelect();
      }}
    >
      {Icon ? (
        <Icon size={16} aria-hidden />
      ) : radio ? (
        <span aria-hidden className="inline-block w-4 text-center">
          {checked ? '●' : ''}
        </span>
      ) : null}
      {label}
    </button>
  );
}
