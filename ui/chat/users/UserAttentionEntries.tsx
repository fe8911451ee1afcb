// A user row's menu entries for the person's own lists: friends and the
// users ignored in every room.
import { EyeOff, Star } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { MenuGroup, MenuItem } from '../../shared/menu/Menu';
import type { UserMenuSectionProps } from '../menus/sectionTypes';
import { toggleFriend, toggleIgnoredAlways, useIsFriend, useIsIgnoredAlways } from '../../shared/attentionChoices';

export function UserAttentionEntries({ user }: UserMenuSectionProps) {
  const { t } = useTranslation();
  const friend = useIsFriend(user.username);
  const ignored = useIsIgnoredAlways(user.username);
  return (
    <MenuGroup label={t('attention.title')}>
      <MenuItem
        testId="user-menu-friend"
        icon={Star}
        label={friend ? t('attention.removeFriend') : t('attention.addFriend')}
        onSelect={() => toggleFriend(user.username)}
      />
      <MenuItem
        testId="user-menu-ignore-always"
        icon={EyeOff}
        label={ignored ? t('attention.unignore') : t('attention.ignoreAlways')}
        onSelect={() => toggleIgnoredAlways(user.username)}
      />
    </MenuGroup>
  );
}
