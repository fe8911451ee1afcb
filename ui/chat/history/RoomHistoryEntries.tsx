// The room menu's history entries: search this room's history, export it.
// Ctrl+F in the room view opens the search for this room too.
import { useTranslation } from 'react-i18next';
import { Download, Search } from 'lucide-react';
import { useEffect } from 'react';
import { useLocation } from 'wouter';
import { ROUTES } from '../../shared/paths';
import { MenuGroup, MenuItem } from '../../shared/menu/Menu';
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

/** Only where a history is kept (inside the host). */
export function RoomHistoryEntries() {
  const { t } = useTranslation();
  const [, navigate] = useLocation();
  if (!historyAvailable()) return null;
  return (
    <MenuGroup label={t('history.menu.group')}>
      <MenuItem
        testId="room-menu-search"
        icon={Search}
        label={t('history.menu.search')}
        onSelect={() => {
          if (scopeSearchToCurrentRoom()) navigate(ROUTES.search);
        }}
      />
      <MenuItem testId="room-menu-export" icon={Download} label={t('history.menu.export')} onSelect={() => void exportCurrentHistory()} />
    </MenuGroup>
  );
}
