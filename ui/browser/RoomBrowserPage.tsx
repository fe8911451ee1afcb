// The room browser at "/chatrooms": the directory as cards, discovery,
// search, pins and the manual room form.
import { Search } from 'lucide-react';
import { useMemo } from 'react';
import { useWide } from '../shared/useWide';
import { chatroomsStore } from '../state/chatroomsStore';
import { DarkModeToggle } from '../theme/DarkModeToggle';
import { useTheme } from '../theme/useTheme';
import { DiscoveryToolbar } from './DiscoveryToolbar';
import { visibleChatrooms } from './listing';
import { ManualRoomDialog } from './ManualRoomDialog';
import { RoomCard } from './RoomCard';

export function RoomBrowserPage() {
  const { theme, isDark } = useTheme();
  const wide = useWide();
  const formIsOpen = chatroomsStore((s) => s.formIsOpen);
  return (
    <section data-testid="chatrooms-page" className={`flex h-full w-full flex-col ${isDark ? 'bg-slate-900' : 'bg-gray-50'}`}>
      <header className={`shrink-0 border-b px-4 py-4 md:px-6 ${theme.border}`}>
        <div className="flex items-center justify-between gap-3">
          <div className="flex min-w-0 flex-wrap items-center gap-3">
            <h1 className={`text-xl font-light md:text-2xl ${theme.textMain}`}>Explorar Salas</h1>
            <DiscoveryToolbar />
          </div>
          {!wide && <DarkModeToggle />}
        </div>
        <SearchField />
      </header>
      <RoomGrid />
      {formIsOpen && <ManualRoomDialog />}
    </section>
  );
}

function SearchField() {
  const { theme, primary } = useTheme();
  const searchTerm = chatroomsStore((s) => s.searchTerm);
  const setSearchTerm = chatroomsStore((s) => s.setSearchTerm);
  return (
    <div className="relative mt-3">
      <Search size={18} aria-hidden="true" className={`pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 ${theme.textSec}`} />
      <input
        type="search"
        value={searchTerm}
        onChange={(e) => setSearchTerm(e.target.value)}
        placeholder="Buscar canales..."
        aria-label="Buscar canales"
        className={`w-full rounded-xl border py-2 pl-10 pr-3 outline-none focus:ring-2 ${theme.inputBg} ${primary.borderFocus} ${primary.ring}`}
      />
    </div>
  );
}

function RoomGrid() {
  const chatrooms = chatroomsStore((s) => s.chatrooms);
  const pinnedChatrooms = chatroomsStore((s) => s.pinnedChatrooms);
  const searchTerm = chatroomsStore((s) => s.searchTerm);
  const rooms = useMemo(() => visibleChatrooms(chatrooms, pinnedChatrooms, searchTerm), [chatrooms, pinnedChatrooms, searchTerm]);
  const pins = useMemo(() => new Set(pinnedChatrooms), [pinnedChatrooms]);
  return (
    <div className="scrollbar-thin min-h-0 flex-1 overflow-y-auto p-4 pb-20 md:p-6">
      {rooms.length === 0 ? (
        <p data-testid="no-rooms" className="mt-10 text-center text-gray-500">
          No se encontraron salas.
        </p>
      ) : (
        <div data-testid="room-grid" className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3">
          {rooms.map((room) => (
            <RoomCard key={room.id} room={room} pinned={pins.has(room.id)} />
          ))}
        </div>
      )}
    </div>
  );
}
