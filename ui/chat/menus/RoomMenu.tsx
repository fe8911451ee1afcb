// The room header's menu (⋮, "Opciones de la sala"). What it offers comes
// from the sections listed in `roomMenuSections.ts`: each feature draws its
// own group of items there, for the room on screen.
import { useTranslation } from 'react-i18next';
import { MoreVertical } from 'lucide-react';
import { useRef, useState } from 'react';
import { IconButton } from '../../shared/IconButton';
import { MenuPopup } from '../../shared/menu/Menu';
import { ROOM_MENU_SECTIONS } from './roomMenuSections';

export function RoomMenu({ roomId, className }: { roomId: string; className: string }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const close = (restoreFocus: boolean) => {
    setOpen(false);
    if (restoreFocus) box.current?.querySelector<HTMLButtonElement>('[data-testid="room-menu"]')?.focus();
  };
  return (
    <div ref={box} className="relative">
      <IconButton label={t('room.menu')} icon={MoreVertical} size={22} testId="room-menu" onClick={() => setOpen((o) => !o)} className={className} />
      {open ? (
        <MenuPopup label={t('room.menu')} testId="room-menu-items" onClose={close} className="absolute right-0 mt-1">
          {ROOM_MENU_SECTIONS.map(({ key, Section }) => (
            <Section key={key} roomId={roomId} />
          ))}
        </MenuPopup>
      ) : null}
    </div>
  );
}
