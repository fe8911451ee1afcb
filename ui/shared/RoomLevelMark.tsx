// A joined room's alert level where the room is named (rail, strip, card): a
// bell with a slash at "Sin avisos", an @ at "Solo menciones", nothing at
// "Todo"; screen readers hear the level's name.
import { AtSign, BellOff } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { roomLevelOf, useAttention } from '../state/attention/attentionStore';

export function RoomLevelMark({ id, className = '' }: { id: string; className?: string }) {
  const { t } = useTranslation();
  const level = useAttention((s) => roomLevelOf(s, id));
  if (level === 'all') return null;
  const Icon = level === 'none' ? BellOff : AtSign;
  const name = t(`attention.level.${level}`);
  return (
    <span data-testid="room-level-mark" data-level={level} title={name} className={`pointer-events-none ${className}`}>
      <Icon size={12} strokeWidth={2.5} aria-hidden="true" />
      <span className="sr-only">, {name}</span>
    </span>
  );
}
