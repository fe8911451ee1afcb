// The alert level on a room's card in "Mis Salas": one choice of three,
// named for the room so a screen reader knows which room it sets.
import { useTranslation } from 'react-i18next';
import { ALERT_LEVELS, isAlertLevel } from '../state/attention/alertLevels';
import { attentionStore, roomLevelOf, useAttention } from '../state/attention/attentionStore';
import type { RoomRecord } from '../state/types';
import { useTheme } from '../theme/useTheme';

export function RoomLevelSelect({ room }: { room: Pick<RoomRecord, 'id' | 'name'> }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const level = useAttention((s) => roomLevelOf(s, room.id));
  return (
    <select
      data-testid="room-card-level"
      aria-label={t('attention.levelOf', { room: room.name })}
      title={t('attention.levelGroup')}
      value={level}
      onChange={(e) => {
        if (isAlertLevel(e.target.value)) attentionStore.getState().setRoomLevel({ id: room.id, level: e.target.value });
      }}
      className={`shrink-0 cursor-pointer rounded-lg border bg-transparent px-2 py-1 text-xs ${theme.border} ${theme.textSec}`}
    >
      {ALERT_LEVELS.map((choice) => (
        <option key={choice} value={choice}>
          {t(`attention.level.${choice}`)}
        </option>
      ))}
    </select>
  );
}
