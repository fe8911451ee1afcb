// A scrolling list of stored messages, oldest first, always showing the
// newest: the room's public lines and a private conversation use the same
// list with their own item table.
import { memo, useLayoutEffect, useRef, type ComponentType } from 'react';
import type { Message, MessageType } from '../state/types';
import { AudioMessageWeb } from './AudioMessageWeb';
import {
  AnnounceMessage,
  JoinMessage,
  PartMessage,
  PrivateMessage,
  PublicMessage,
  ScribbleMessage,
  ServerMessage,
  type ItemProps,
} from './messageItems';

type ItemTable = Partial<Record<MessageType, ComponentType<ItemProps>>>;

const PUBLIC_ITEMS: ItemTable = {
  ANNOUNCEMESSAGE: AnnounceMessage,
  JOINMESSAGE: JoinMessage,
  PARTMESSAGE: PartMessage,
  PUBLICMESSAGE: PublicMessage,
  SERVERMESSAGE: ServerMessage,
  SCRIBBLEMESSAGE: ScribbleMessage,
};

const PRIVATE_ITEMS: ItemTable = {
  PRIVATEMESSAGE: PrivateMessage,
  PRIVATESCRIBBLEMESSAGE: ScribbleMessage,
};

/** The voice-clip kind of each list. */
const CLIP: Record<'public' | 'private', MessageType> = { public: 'AUDIOMESSAGE', private: 'PRIVATEAUDIOMESSAGE' };

function drawMessage(message: Message, items: ItemTable, clip: MessageType) {
  if (message.type === clip) {
    return (
      <div data-message-type={message.type}>
        <AudioMessageWeb data={message.text} user={message.user} />
      </div>
    );
  }
  const Item = items[message.type];
  return Item ? <Item item={message} /> : <div data-message-type={message.type} />;
}

/**
 * One stored message of a room as a row of the list, marked with its kind
 * (data-message-type): the item its type names, whose own line is the row
 * (one element less per message), or an empty row for kinds the room does
 * not show.
 */
export const RoomMessage = memo(function RoomMessage({ message }: { message: Message }) {
  return drawMessage(message, PUBLIC_ITEMS, CLIP.public);
});

/** One message of a private conversation: private lines, clips and pictures only. */
export const PrivateRoomMessage = memo(function PrivateRoomMessage({ message }: { message: Message }) {
  return drawMessage(message, PRIVATE_ITEMS, CLIP.private);
});

export interface MessageListProps {
  messages: readonly Message[];
  wide: boolean;
  kind?: 'public' | 'private';
}

/** The messages in store order, oldest first, always scrolled to the newest. */
export function MessageList({ messages, wide, kind = 'public' }: MessageListProps) {
  const end = useRef<HTMLDivElement>(null);
  // Every change (added, trimmed, another room) shows the newest line at once.
  useLayoutEffect(() => {
    end.current?.scrollIntoView({ block: 'end', behavior: 'instant' });
  }, [messages]);
  const Row = kind === 'private' ? PrivateRoomMessage : RoomMessage;
  // The scroll bar's gutter is kept even while the list is short: a bar that
  // appears on overflow would make the browser lay the whole list out twice.
  return (
    <div
      data-testid={kind === 'private' ? 'private-message-list' : 'message-list'}
      style={{ scrollbarGutter: 'stable' }}
      className={`scrollbar-thin min-h-0 flex-1 space-y-1 overflow-y-auto pb-4 ${wide ? 'px-4 pt-4' : 'px-3 pt-3'}`}
    >
      {messages.map((m) => (
        <Row key={m.id} message={m} />
      ))}
      <div ref={end} data-testid={kind === 'private' ? 'private-message-list-end' : 'message-list-end'} />
    </div>
  );
}
