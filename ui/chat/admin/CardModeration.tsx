// The user card's moderation buttons beyond "Kick" and "Ban": muzzle and
// unmuzzle, the timed bans, redirect and whois, each shown only when the own
// level allows it (by the servers' defaults), never on one's own card.
import { ArrowRightLeft, Clock, Info, MicOff, Mic, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { userActionsFor, type UserAction } from '../../protocol/moderation';
import { useTheme } from '../../theme/useTheme';
import { ACTION_KEYS, chooseUserAction } from './userActions';

const EXTRA: readonly { action: UserAction; icon: LucideIcon }[] = [
  { action: 'muzzle', icon: MicOff },
  { action: 'unmuzzle', icon: Mic },
  { action: 'ban10', icon: Clock },
  { action: 'ban60', icon: Clock },
  { action: 'redirect', icon: ArrowRightLeft },
  { action: 'whois', icon: Info },
];

export function CardModeration({ roomId, name, level, self }: { roomId: string; name: string; level: number; self: boolean }) {
  const { t } = useTranslation();
  const { theme, isDark } = useTheme();
  const allowed = new Set(userActionsFor(level, self));
  return (
    <>
      {EXTRA.filter(({ action }) => allowed.has(action)).map(({ action, icon: Icon }) => (
        <button
          key={action}
          type="button"
          data-testid={`user-detail-${action}`}
          onClick={() => chooseUserAction(roomId, name, action)}
          className={`flex cursor-pointer items-center justify-center gap-2 rounded-xl border px-3 py-2.5 text-sm font-semibold transition-colors ${theme.border} ${theme.textMain} ${
            isDark ? 'hover:bg-slate-800' : 'hover:bg-gray-100'
          }`}
        >
          <Icon size={18} aria-hidden="true" />
          {t(ACTION_KEYS[action])}
        </button>
      ))}
    </>
  );
}

/** Whether the card's own "Kick" or "Ban" is on for this level and user. */
export function cardAllows(action: 'kick' | 'ban', level: number, self: boolean): boolean {
  return userActionsFor(level, self).includes(action);
}
