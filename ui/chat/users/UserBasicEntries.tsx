// A user row's first menu entries: the user's card and a private conversation.
import { IdCard, MessageCircle } from 'lucide-react';
import { MenuGroup, MenuItem } from '../../shared/menu/Menu';
import { openConversation } from '../../state/users/conversations';
import { usersStore } from '../../state/users/usersStore';
import type { UserMenuSectionProps } from '../menus/sectionTypes';

export function UserBasicEntries({ roomId, user }: UserMenuSectionProps) {
  return (
    <MenuGroup>
      <MenuItem
        testId="user-menu-card"
        icon={IdCard}
        label="Ver perfil"
        onSelect={() => usersStore.getState().openUserDetail({ id: roomId, user, openWindow: true })}
      />
      <MenuItem
        testId="user-menu-pm"
        icon={MessageCircle}
        label="Privado"
        onSelect={() => openConversation({ id: roomId, userId: user.userId, username: user.username })}
      />
    </MenuGroup>
  );
}
