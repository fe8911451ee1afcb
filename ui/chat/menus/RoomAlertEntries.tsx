// The room menu's alert level: "Todo", "Solo menciones", "Sin avisos", kept
// for the room's identity across restarts and across leaving and joining.
import { useTranslation } from 'react-i18next';
import { ALERT_LEVELS } from '../../state/attention/alertLevels';
import { attentionStore, roomLevelOf, useAttention } from '../../state/attention/attentionStore';
import { MenuGroup, MenuItem } from '../../shared/menu/Menu';
import type { RoomMenuSectionProps } from './sectionTypes';

export function RoomAlertEntries({ roomId }: RoomMenuSectionProps) {
  const { t } = useTranslation();
  const level = useAttention((s) => roomLevelOf(s, roomId));
  return (
    <MenuGroup label={t('attention.levelGroup')}>
      {ALERT_LEVELS.map((choice) => (
        <MenuItem
          key={choice}
          testId={`room-menu-level-${choice}`}
          label={t(`attention.level.${choice}`)}
          checked={choice === level}
          onSelect={() => attentionStore.getState().setRoomLevel({ id: roomId, level: choice })}
        />
      ))}
    </MenuGroup>
  );
}
