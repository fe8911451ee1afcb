// "/chats": the joined rooms as cards. A card's body enters the room; its
// leave button leaves it. With no joined room, a way to the room browser.
import { useTranslation } from 'react-i18next';
import { Hash, Layers, LogOut } from 'lucide-react';
import { memo, useEffect, useRef, type KeyboardEvent, type MouseEvent } from 'react';
import { useLocation } from 'wouter';
import { ROUTES } from '../shared/paths';
import { useWide } from '../shared/useWide';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { leaveChatroom } from '../state/rooms/rooms';
import type { RoomRecord } from '../state/types';
import { DarkModeToggle } from '../theme/DarkModeToggle';
import { DoNotDisturbToggle } from '../shared/DoNotDisturbToggle';
import { FriendsButton } from '../shared/FriendsPanel';
import { useTheme } from '../theme/useTheme';
import { HorizontalScroller } from '../shared/HorizontalScroller';
import { IconButton } from '../shared/IconButton';
import { passFocusOn } from '../shared/passFocusOn';
import { PreviewMessage, Topic } from '../shared/formatted/compactText';
import { previewOf } from './userLook';
import { marksText, UnreadMarks, useLinesCounted, useRoomMarks } from '../shared/UnreadMarks';
import { RoomLevelMark } from '../shared/RoomLevelMark';
import { RoomLevelSelect } from './RoomLevelSelect';

/** A press on a link or button inside the card's body is that control's own. */
function fromInnerControl(event: MouseEvent<HTMLElement>): boolean {
  const control = (event.target as Element).closest('a, button');
  return control !== null && control !== event.currentTarget && event.currentTarget.contains(control);
}

const RoomCard = memo(function RoomCard({ room }: { room: RoomRecord }) {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const [, navigate] = useLocation();
  const topic = chatroomsStore((s) => s.chatrooms.find((r) => r.id === room.id)?.topic) || room.name;
  const preview = publicChatStore((s) => previewOf(s.messages[room.id]));
  const unread = marksText(useRoomMarks(room.id), useLinesCounted(room.id));
  const card = useRef<HTMLLIElement>(null);

  const enter = () => {
    openChatroomsStore.getState().setCurrentChatroomId(room.id);
    navigate(ROUTES.chatroom);
  };
  const onClick = (event: MouseEvent<HTMLElement>) => {
    if (!fromInnerControl(event)) enter();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      enter();
    }
  };

  return (
    <li
      ref={card}
      title={t('chats.clickToEnter')}
      data-testid="room-card"
      data-room-id={room.id}
      className={`group flex min-w-0 items-center gap-3 rounded-2xl border p-4 transition-colors ${theme.cardBg} ${theme.cardBorder}`}
    >
      <div
        role="button"
        tabIndex={0}
        aria-label={unread ? t('chats.enterUnread', { room: room.name, unread }) : t('chats.enter', { room: room.name })}
        data-testid="room-card-body"
        onClick={onClick}
        onKeyDown={onKeyDown}
        className="flex min-w-0 flex-1 cursor-pointer items-center gap-3 rounded-xl outline-offset-4"
      >
        <span className={`relative flex size-12 shrink-0 items-center justify-center rounded-full ${primary.lightBg} ${primary.text}`}>
          <Hash size={22} aria-hidden="true" />
          <UnreadMarks id={room.id} />
          <RoomLevelMark id={room.id} className="absolute -bottom-1 -left-1 rounded-full bg-slate-500 p-0.5 text-white shadow" />
        </span>
        <span className="flex min-w-0 flex-1 flex-col gap-1">
          <span data-testid="room-card-name" className={`truncate font-bold ${theme.textMain}`}>
            {room.name}
          </span>
          <HorizontalScroller>
            <div data-testid="room-card-topic">
              <Topic text={topic} />
            </div>
          </HorizontalScroller>
          <HorizontalScroller>
            <div data-testid="room-card-preview">{preview ? <PreviewMessage item={preview} /> : null}</div>
          </HorizontalScroller>
        </span>
      </div>
      <RoomLevelSelect room={room} />
      <IconButton
        label={t('chats.leave')}
        icon={LogOut}
        size={20}
        testId="room-card-leave"
        onClick={() => {
          passFocusOn(card.current, '[data-testid="room-card"]', '[data-testid="room-card-leave"]');
          leaveChatroom(room.id);
        }}
        className={`flex shrink-0 items-center justify-center rounded-full p-2 ${theme.textSec} hover:bg-red-500/10 hover:text-red-500`}
      />
    </li>
  );
});

function EmptyRooms() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const [, navigate] = useLocation();
  const explore = useRef<HTMLButtonElement>(null);
  // The last room left from the keyboard took the focus with its card: the
  // page's one way on takes it.
  useEffect(() => {
    if (document.activeElement === null || document.activeElement === document.body) explore.current?.focus();
  }, []);
  return (
    <div data-testid="chats-empty" className="flex flex-1 flex-col items-center justify-center gap-4 p-6 text-center">
      <span className={`flex size-16 items-center justify-center rounded-2xl ${primary.lightBg} ${primary.text}`}>
        <Layers size={32} aria-hidden="true" />
      </span>
      <p className={theme.textSec}>{t('chats.empty')}</p>
      <button
        ref={explore}
        type="button"
        data-testid="chats-explore"
        onClick={() => navigate(ROUTES.chatrooms)}
        className={`cursor-pointer font-semibold underline underline-offset-4 ${primary.text}`}
      >
        {t('chats.goExplore')}
      </button>
    </div>
  );
}

export function ChatsPage() {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const wide = useWide();
  const rooms = openChatroomsStore((s) => s.openChatrooms);
  return (
    <section data-testid="chats-page" className="flex h-full w-full flex-col overflow-y-auto">
      <header className={`flex shrink-0 items-center justify-between gap-4 px-6 pt-6 pb-4`}>
        <h1 className={`text-2xl font-bold ${theme.textMain}`}>{t('chats.title')}</h1>
        <div className="flex items-center gap-2">
          <span data-testid="chats-count" className={`text-sm font-medium ${theme.textSec}`}>
            {t('chats.count', { count: rooms.length })}
          </span>
          {/* Narrow windows have no rail: its friends and do-not-disturb are here. */}
          {!wide && <FriendsButton />}
          {!wide && <DoNotDisturbToggle />}
          {!wide && <DarkModeToggle />}
        </div>
      </header>
      {rooms.length === 0 ? (
        <EmptyRooms />
      ) : (
        <ul data-testid="room-cards" className="grid grid-cols-[minmax(0,1fr)] gap-3 px-6 pb-6">
          {rooms.map((room) => (
            <RoomCard key={room.id} room={room} />
          ))}
        </ul>
      )}
    </section>
  );
}
