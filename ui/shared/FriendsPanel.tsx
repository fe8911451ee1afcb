// "Amigos" in the rail: where each friend is now among the joined rooms. A
// room under a friend opens a private conversation with them there.
import { Star, Users } from 'lucide-react';
import { useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'wouter';
import { DialogHeader } from './DialogHeader';
import { ModalOverlay } from './ModalOverlay';
import { ROUTES } from './paths';
import { useDialogFocus } from './useDialogFocus';
import { useAttention } from '../state/attention/attentionStore';
import { friendsPresence, type FriendPlace } from '../state/attention/friendPresence';
import { encode } from '../state/profile/identity';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { openConversation } from '../state/users/conversations';
import { usersStore } from '../state/users/usersStore';
import { useTheme } from '../theme/useTheme';

function FriendsDialog({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const [, navigate] = useLocation();
  const box = useRef<HTMLDivElement>(null);
  const titleId = useId();
  useDialogFocus(box, onClose);
  const friends = useAttention((s) => s.friends);
  const rooms = openChatroomsStore((s) => s.openChatrooms);
  const users = usersStore((s) => s.users);
  const presence = friendsPresence(friends, rooms, users);

  const talk = (name: string, place: FriendPlace) => {
    onClose();
    openChatroomsStore.getState().setCurrentChatroomId(place.id);
    openConversation({ id: place.id, userId: encode(name), username: name });
    navigate(ROUTES.chatroom);
  };

  return (
    <ModalOverlay testId="friends-overlay" onClose={onClose}>
      <div
        ref={box}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="friends-panel"
        tabIndex={-1}
        className={`max-h-[80vh] w-full max-w-md overflow-y-auto rounded-2xl p-5 shadow-xl outline-none ${theme.modalBg}`}
      >
        <DialogHeader titleId={titleId} title={t('attention.friends')} icon={Star} iconClassName="text-amber-400" onClose={onClose} />
        {presence.length === 0 ? (
          <p className={`text-sm ${theme.textSec}`}>{t('attention.noFriends')}</p>
        ) : (
          <ul className="space-y-3">
            {presence.map(({ name, rooms: places }) => (
              <li key={name} data-testid="friend-entry" data-name={name}>
                <p className={`truncate text-sm font-semibold ${theme.textMain}`}>{name}</p>
                {places.length === 0 ? (
                  <p className={`text-xs ${theme.textSec}`}>{t('attention.notInRooms')}</p>
                ) : (
                  <div className="mt-1 flex flex-wrap gap-2">
                    {places.map((place) => (
                      <button
                        key={place.id}
                        type="button"
                        data-testid="friend-room"
                        aria-label={t('attention.privateIn', { name, room: place.name })}
                        onClick={() => talk(name, place)}
                        className={`cursor-pointer rounded-full px-3 py-1 text-xs font-medium ${primary.lightBg} ${primary.text}`}
                      >
                        {place.name}
                      </button>
                    ))}
                  </div>
                )}
              </li>
            ))}
          </ul>
        )}
      </div>
    </ModalOverlay>
  );
}

/** The rail's button and the panel it opens. */
export function FriendsButton({ className = '' }: { className?: string }) {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        title={t('attention.friends')}
        aria-label={t('attention.friends')}
        aria-haspopup="dialog"
        data-testid="rail-friends"
        onClick={() => setOpen(true)}
        className={`cursor-pointer p-1 transition-colors ${theme.textSec} ${primary.textHover} ${className}`}
      >
        <Users size={20} aria-hidden="true" />
      </button>
      {open ? <FriendsDialog onClose={() => setOpen(false)} /> : null}
    </>
  );
}
