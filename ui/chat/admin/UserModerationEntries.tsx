// A user row's moderation entries, as the own level allows them.
import { useTranslation } from 'react-i18next';
import { userActionsFor } from '../../protocol/moderation';
import { MenuGroup, MenuItem } from '../../shared/menu/Menu';
import { useOwnUserIdIn } from '../../state/rooms/loginNames';
import type { UserMenuSectionProps } from '../menus/sectionTypes';
import { ACTION_KEYS, chooseUserAction } from './userActions';
import { useOwnLevel } from './useOwnLevel';

export function UserModerationEntries({ roomId, user }: UserMenuSectionProps) {
  const { t } = useTranslation();
  const level = useOwnLevel(roomId);
  const self = useOwnUserIdIn(roomId) === user.userId;
  const actions = userActionsFor(level, self);
  if (actions.length === 0) return null;
  return (
    <MenuGroup label={t('admin.menu.moderation')}>
      {actions.map((action) => (
        <MenuItem
          key={action}
          testId={`user-menu-${action}`}
          label={t(ACTION_KEYS[action])}
          danger={action === 'kick' || action.startsWith('ban')}
          onSelect={() => chooseUserAction(roomId, user.username, action)}
        />
      ))}
    </MenuGroup>
  );
}
