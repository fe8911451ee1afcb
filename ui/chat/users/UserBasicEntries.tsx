// A user row's first menu entries: the user's card and a private conversation.
import { useTranslation } from 'react-i18next';
import { IdCard, MessageCircle } from 'lucide-react';
import { MenuGroup, MenuItem } from '../../shared/menu/Menu';
import { openConversation } from '../../state/users/conversations';
import { usersStore } from '../../state/users/usersStore';
import type { UserMenuSectionProps } from '../menus/sectionTypes';

export function UserBasicEntries({ roomId, user }: UserMenuSectionProps) {
  const { t } = useTranslation();
  return (
    <MenuGroup>
      <MenuItem
        testId="user-menu-card"
        icon={IdCard}
        label={t('users.viewProfile')}
        onSelect={() => usersStore.getState().openUserDetail({ id: roomId, user, openWindow: true })}
      />
      <MenuItem
        testId="user-menu-pm"
        icon={MessageCircle}
        label={t('users.private')}
        onSelect={() => openConversation({ id: roomId, userId: user.userId, username: user.username })}
      />
    </MenuGroup>
  );
}
