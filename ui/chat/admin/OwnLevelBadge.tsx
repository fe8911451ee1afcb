// The own level in the room on screen, beside its name in the header
// ("Moderador", "Administrador", "Anfitrión"); nothing at level 0.
import { ShieldCheck } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { levelColor } from '../userLook';
import { levelKey, useOwnLevel } from './useOwnLevel';

export function OwnLevelBadge({ roomId }: { roomId: string }) {
  const { t } = useTranslation();
  const level = useOwnLevel(roomId);
  const key = levelKey(level);
  if (key === null) return null;
  const color = levelColor(level);
  return (
    <span
      data-testid="own-level"
      className="inline-flex shrink-0 items-center gap-1 rounded-full border px-2 py-0.5 text-xs font-semibold"
      style={color ? { color, borderColor: color } : undefined}
    >
      <ShieldCheck size={12} aria-hidden="true" />
      {t(key, { level })}
    </span>
  );
}
