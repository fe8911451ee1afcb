// The room menu's moderation entries: "Opciones de la sala…" (the room's own
// password) always; "Baneados" from the level the defaults allow the ban list
// at; "Anunciar…" for a level that may announce but not see the list.
import { Gavel, KeyRound, Megaphone } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { levelAllows } from '../../protocol/moderation';
import { MenuGroup, MenuItem } from '../../shared/menu/Menu';
import type { RoomMenuSectionProps } from '../menus/sectionTypes';
import { adminDialogStore } from './adminDialogs';
import { useOwnLevel } from './useOwnLevel';

export function AdminRoomEntries({ roomId }: RoomMenuSectionProps) {
  const { t } = useTranslation();
  const level = useOwnLevel(roomId);
  const open = adminDialogStore((s) => s.open);
  return (
    <MenuGroup label={t('admin.menu.moderation')}>
      <MenuItem
        testId="room-menu-options"
        icon={KeyRound}
        label={t('admin.menu.roomOptions')}
        onSelect={() => open({ kind: 'roomOptions', roomId })}
      />
      {levelAllows('listbans', level) ? (
        <MenuItem testId="room-menu-bans" icon={Gavel} label={t('admin.menu.bans')} onSelect={() => open({ kind: 'bans', roomId, withList: true })} />
      ) : levelAllows('announce', level) ? (
        <MenuItem
          testId="room-menu-announce"
          icon={Megaphone}
          label={t('admin.menu.announce')}
          onSelect={() => open({ kind: 'bans', roomId, withList: false })}
        />
      ) : null}
    </MenuGroup>
  );
}
