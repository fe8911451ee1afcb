import { Globe, Layers, Search, Settings, type LucideIcon } from 'lucide-react';
import { Link } from 'wouter';
import { useTheme } from '../../theme/useTheme';
import { ROUTES } from '../../shared/paths';

const ITEMS: ReadonlyArray<{ href: string; label: string; Icon: LucideIcon }> = [
  { href: ROUTES.chatrooms, label: 'Explorar', Icon: Globe },
  { href: ROUTES.chats, label: 'Salas', Icon: Layers },
  { href: ROUTES.search, label: 'Buscar', Icon: Search },
  { href: ROUTES.settings, label: 'Ajustes', Icon: Settings },
];

/** Narrow windows, outside the room view: fixed to the bottom edge. */
export function BottomBar({ path }: { path: string }) {
  const { theme, primary } = useTheme();
  return (
    <nav
      aria-label="Navegación principal"
      data-testid="bottom-bar"
      className={`fixed inset-x-0 bottom-0 z-40 flex h-16 items-center justify-around border-t ${theme.mobileNavBg}`}
    >
      {ITEMS.map(({ href, label, Icon }) => {
        const current = path === href;
        return (
          <Link
            key={href}
            href={href}
            aria-current={current ? 'page' : undefined}
            data-testid={`bar-item-${href}`}
            className={`flex w-16 flex-col items-center gap-1 ${current ? primary.text : theme.textSec}`}
          >
            <Icon size={24} strokeWidth={current ? 2.5 : 2} />
            <span className="text-[10px] font-medium">{label}</span>
          </Link>
        );
      })}
    </nav>
  );
}
