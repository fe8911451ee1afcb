// The current room on "/chats/chatroom", read-only for now: the header with
// the room's name and topic, the public message list, and the viewers that lie
// over it. The composer, user list and private tabs join this screen later.
import { memo, useLayoutEffect, useRef, type ComponentType } from 'react';
import { ComingPage } from '../app/pages/ComingPage';
import { useWide } from '../app/useWide';
import { AudioMessageWeb } from '../chat/AudioMessageWeb';
import { HorizontalScroller } from '../chat/HorizontalScroller';
import {
  AnnounceMessage,
  JoinMessage,
  PartMessage,
  PublicMessage,
  ScribbleMessage,
  ServerMessage,
  Topic,
  type ItemProps,
} from '../chat/messageItems';
import { EmbedViewer, ImageViewer, PrivateYoutubePlayer, PublicYoutubePlayer } from '../chat/viewers';
import { chatroomsStore } from '../state/chatroomsStore';
import { openChatroomsStore } from '../state/openChatroomsStore';
import { publicChatStore } from '../state/publicChatStore';
import type { Message, MessageType } from '../state/types';
import { useTheme } from '../theme/useTheme';

const EMPTY: readonly Message[] = Object.freeze([]);

const ITEMS: Partial<Record<MessageType, ComponentType<ItemProps>>> = {
  ANNOUNCEMESSAGE: AnnounceMessage,
  JOINMESSAGE: JoinMessage,
  PARTMESSAGE: PartMessage,
  PUBLICMESSAGE: PublicMessage,
  SERVERMESSAGE: ServerMessage,
  SCRIBBLEMESSAGE: ScribbleMessage,
};

/**
 * One stored message as a row of the list, marked with its kind
 * (data-message-type): the item its type names, whose own line is the row
 * (one element less per message), or an empty row for kinds the room does
 * not show.
 */
export const RoomMessage = memo(function RoomMessage({ message }: { message: Message }) {
  if (message.type === 'AUDIOMESSAGE') {
    return (
      <div data-message-type={message.type}>
        <AudioMessageWeb data={message.text} user={message.user} />
      </div>
    );
  }
  const Item = ITEMS[message.type];
  return Item ? <Item item={message} /> : <div data-message-type={message.type} />;
});

/** The messages in store order, oldest first, always scrolled to the newest. */
export function MessageList({ messages, wide }: { messages: readonly Message[]; wide: boolean }) {
  const end = useRef<HTMLDivElement>(null);
  // Every change (added, trimmed, another room) shows the newest line at once.
  useLayoutEffect(() => {
    end.current?.scrollIntoView({ block: 'end', behavior: 'instant' });
  }, [messages]);
  // The scroll bar's gutter is kept even while the list is short: a bar that
  // appears on overflow would make the browser lay the whole list out twice.
  return (
    <div
      data-testid="message-list"
      style={{ scrollbarGutter: 'stable' }}
      className={`scrollbar-thin min-h-0 flex-1 space-y-1 overflow-y-auto pb-4 ${wide ? 'px-4 pt-4' : 'px-3 pt-3'}`}
    >
      {messages.map((m) => (
        <RoomMessage key={m.id} message={m} />
      ))}
      <div ref={end} data-testid="message-list-end" />
    </div>
  );
}

function RoomHeader({ id, name }: { id: string; name: string }) {
  const { theme } = useTheme();
  const topic = chatroomsStore((s) => s.chatrooms.find((r) => r.id === id)?.topic);
  return (
    <header data-testid="room-header" className={`flex h-14 shrink-0 flex-col justify-center border-b px-4 ${theme.border} ${theme.headerBg}`}>
      <h1 data-testid="room-name" className={`truncate text-base font-bold ${theme.textMain}`}>
        {name}
      </h1>
      {topic ? (
        <HorizontalScroller>
          <div data-testid="room-topic">
            <Topic text={topic} />
          </div>
        </HorizontalScroller>
      ) : null}
    </header>
  );
}

/** The room view of the current room, or the empty page when none is joined. */
export function RoomPage() {
  const { theme } = useTheme();
  const wide = useWide();
  const currentId = openChatroomsStore((s) => s.currentChatroomId);
  const room = openChatroomsStore((s) => s.openChatrooms.find((r) => r.id === s.currentChatroomId));
  const messages = publicChatStore((s) => (currentId ? s.messages[currentId] : undefined)) ?? EMPTY;
  if (currentId === null) return <ComingPage title="Sala" testId="chatroom-page" />;
  return (
    <section data-testid="chatroom-page" data-room-view="" className={`relative flex h-full w-full min-w-0 flex-col ${theme.chatBg}`}>
      <RoomHeader id={currentId} name={room?.name ?? ''} />
      <div className="relative flex min-h-0 flex-1 flex-col">
        <MessageList messages={messages} wide={wide} />
        <PublicYoutubePlayer />
        <PrivateYoutubePlayer />
      </div>
      <ImageViewer />
      <EmbedViewer />
    </section>
  );
}
