// The user card: picture, nickname and personal message of a user of the
// current room, with buttons to talk in private, buzz, ignore, unignore and,
// for users whose own level in the room allows them, kick, ban and the other
// moderation commands (chat/admin/).
import { clearOfToasts } from '../../shared/ModalOverlay';
import { t } from '../../i18n';
import { Ban, Check, EyeOff, Gavel, MessageCircle, Star, UserMinus, X, Zap, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useCallback, useEffect, useRef, useState } from 'react';
import { openConversation } from '../../state/users/conversations';
import { useOwnUserIdIn } from '../../state/rooms/loginNames';
import { preferences } from '../../state/profile/preferences';
import type { UserRecord } from '../../state/types';
import { usersStore } from '../../state/users/usersStore';
import { useTheme } from '../../theme/useTheme';
import { IconButton } from '../../shared/IconButton';
import { stripFormatting } from '../../protocol/formatting';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { cardPicture } from '../userLook';
import { CardModeration, cardAllows } from '../admin/CardModeration';
import { chooseUserAction } from '../admin/userActions';
import { useOwnLevel } from '../admin/useOwnLevel';
import { UserAvatar } from './UserAvatar';
import { BUZZ_COOLDOWN_MS, sendUserCommand, type CardCommand } from './userCommands';
import { toggleFriend, toggleIgnoredAlways, useIsFriend, useIsIgnoredAlways } from '../../shared/attentionChoices';

/** The tooltip of "Zumbido" while the "Zumbidos" switch is off. */
export function buzzesOffReason(): string {
  return t('users.card.buzzesOff');
}

function closeCard(): void {
  usersStore.getState().openUserDetail({ id: '', user: null, openWindow: false });
}

/** Shown while the card is open; the card itself lives only that long. */
export function UserDetailDialog() {
  const detail = usersStore((s) => s.userDetail);
  if (!detail.openWindow || !detail.user) return null;
  return <UserCard roomId={detail.id} user={detail.user} />;
}

/**
 * A pause after a press: `tryStart` answers whether the press counts. The
 * answer comes from a ref, so two presses before a redraw still send one; the
 * timer goes with the card.
 */
function useCooldown(ms: number): [boolean, () => boolean] {
  const [active, setActive] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  const tryStart = useCallback(() => {
    if (timer.current !== null) return false;
    setActive(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      setActive(false);
    }, ms);
    return true;
  }, [ms]);
  return [active, tryStart];
}

interface CardButtonProps {
  label: string;
  icon: LucideIcon;
  onPress: () => void;
  disabled?: boolean;
  /** Why the button is off, as its tooltip; it stays focusable so the reason can be read. */
  offReason?: string;
  wide?: boolean;
  testId: string;
}

function CardButton({ label, icon: Icon, onPress, disabled = false, offReason, wide = false, testId }: CardButtonProps) {
  const { theme, isDark } = useTheme();
  const off = disabled || offReason !== undefined;
  return (
    <button
      type="button"
      data-testid={testId}
      disabled={disabled}
      aria-disabled={offReason !== undefined ? true : undefined}
      title={offReason}
      onClick={offReason !== undefined ? undefined : onPress}
      className={`flex items-center justify-center gap-2 rounded-xl border px-3 py-2.5 text-sm font-semibold transition-colors ${theme.border} ${theme.textMain} ${
        wide ? 'col-span-2' : ''
      } ${off ? 'cursor-not-allowed opacity-25' : isDark ? 'cursor-pointer hover:bg-slate-800' : 'cursor-pointer hover:bg-gray-100'}`}
    >
      <Icon size={18} aria-hidden="true" />
      {label}
    </button>
  );
}

function UserCard({ roomId, user }: { roomId: string; user: UserRecord }) {
  const { theme, primary } = useTheme();
  // The name the room knows us by: after a nickname change, until the room has logged in again, the old one.
  const ownUserId = useOwnUserIdIn(roomId);
  const level = useOwnLevel(roomId);
  const self = ownUserId === user.userId;
  const buzzesOn = preferences((s) => s.enableBuzzes);
  const [buzzing, startBuzzCooldown] = useCooldown(BUZZ_COOLDOWN_MS);
  const card = useRef<HTMLDivElement>(null);
  useDialogFocus(card, closeCard);

  const command = (word: CardCommand) => () => sendUserCommand(roomId, user.username, word);
  const buzz = () => {
    if (buzzesOn && startBuzzCooldown()) sendUserCommand(roomId, user.username, 'buzz');
  };
  const talk = () => openConversation({ id: roomId, userId: user.userId, username: user.username });
  const { t } = useTranslation();
  const friend = useIsFriend(user.username);
  const ignoredAlways = useIsIgnoredAlways(user.username);
  const personalMessage = stripFormatting(user.personalMessage);

  return (
    <div data-testid="user-detail-overlay" onClick={closeCard} className={`fixed inset-0 z-50 ${theme.modalOverlay}`}>
      <div style={clearOfToasts}>
        <div
          ref={card}
          role="dialog"
          aria-modal="true"
          aria-label={user.username}
          data-testid="user-detail"
          tabIndex={-1}
          onClick={(e) => e.stopPropagation()}
          className={`relative max-h-full w-full max-w-sm overflow-y-auto rounded-2xl border shadow-2xl outline-none ${theme.modalBg}`}
        >
          <div className={`relative h-24 ${primary.gradient}`}>
            <IconButton
              label={t('shared.close')}
              icon={X}
              size={20}
              testId="user-detail-close"
              onClick={closeCard}
              className="absolute top-3 right-3 flex items-center justify-center rounded-full bg-black/30 p-1.5 text-white hover:bg-black/50"
            />
          </div>
          <div className="flex flex-col items-center px-6 pb-6">
            <UserAvatar
              username={user.username}
              picture={cardPicture(user.avatar)}
              className="relative z-10 -mt-16 size-32 rounded-3xl border-4 border-white shadow-lg dark:border-slate-900"
              textClassName="text-4xl"
            />
            <h2 data-testid="user-detail-name" className={`mt-3 max-w-full truncate text-2xl font-bold ${theme.textMain}`}>
              {user.username}
            </h2>
            {personalMessage ? (
              <p data-testid="user-detail-message" className={`mt-1 max-w-full text-center text-sm break-words ${theme.textSec}`}>
                {personalMessage}
              </p>
            ) : null}
            <div className="mt-5 grid w-full grid-cols-2 gap-2">
              <CardButton testId="user-detail-pm" label={t('users.private')} icon={MessageCircle} onPress={talk} />
              <CardButton
                testId="user-detail-buzz"
                label={t('users.card.buzz')}
                icon={Zap}
                onPress={buzz}
                disabled={buzzesOn && buzzing}
                offReason={buzzesOn ? undefined : buzzesOffReason()}
              />
              <CardButton testId="user-detail-ignore" label={t('users.card.ignore')} icon={Ban} onPress={command('ignore')} wide />
              <CardButton testId="user-detail-unignore" label={t('users.card.unignore')} icon={Check} onPress={command('unignore')} wide />
              <CardButton
                testId="user-detail-friend"
                label={friend ? t('attention.removeFriend') : t('attention.addFriend')}
                icon={Star}
                onPress={() => toggleFriend(user.username)}
              />
              <CardButton
                testId="user-detail-ignore-always"
                label={ignoredAlways ? t('attention.unignore') : t('attention.ignoreAlways')}
                icon={EyeOff}
                onPress={() => toggleIgnoredAlways(user.username)}
              />
              <CardButton
                testId="user-detail-kick"
                label={t('users.card.kick')}
                icon={UserMinus}
                onPress={() => chooseUserAction(roomId, user.username, 'kick')}
                disabled={!cardAllows('kick', level, self)}
              />
              <CardButton
                testId="user-detail-ban"
                label={t('users.card.ban')}
                icon={Gavel}
                onPress={() => chooseUserAction(roomId, user.username, 'ban')}
                disabled={!cardAllows('ban', level, self)}
              />
              <CardModeration roomId={roomId} name={user.username} level={level} self={self} />
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}
