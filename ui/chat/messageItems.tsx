// One item per message kind, each a memoised pure function of its message
// record: adding a message to a list draws only the new item.
import { memo, useMemo } from 'react';
import type { Message } from '../state/types';
import { ChatroomMessage } from './ChatroomMessage';
import { MessageLine } from './MessageLine';
import { findRoomLink } from './roomLink';

/** The fields of a stored message that the items read. */
export type MessageItem = Pick<Message, 'id' | 'user' | 'text'> & Partial<Pick<Message, 'type' | 'emote'>>;

export interface ItemProps {
  item: MessageItem;
}

export const PublicMessage = memo(function PublicMessage({ item }: ItemProps) {
  return <MessageLine text={item.text} user={item.user} fg={12} bg={0} messageType={item.type} />;
});

export const PrivateMessage = memo(function PrivateMessage({ item }: ItemProps) {
  return <MessageLine text={item.text} user={item.user} fg={12} bg={0} isPrivate messageType={item.type} />;
});

export const JoinMessage = memo(function JoinMessage({ item }: ItemProps) {
  return <MessageLine text={item.text} fg={3} bg={0} messageType={item.type} />;
});

export const PartMessage = memo(function PartMessage({ item }: ItemProps) {
  return <MessageLine text={item.text} fg={7} bg={0} messageType={item.type} />;
});

/** A notice, or the saved-room entry when it advertises a room at an IPv4 address. */
function NoticeLine({ text, fg, messageType }: { text: string; fg: number; messageType?: string }) {
  const link = useMemo(() => findRoomLink(text), [text]);
  if (link) {
    return (
      <div data-message-type={messageType}>
        <ChatroomMessage name={link.name} ip={link.address} port={link.port} />
      </div>
    );
  }
  return <MessageLine text={text} fg={fg} bg={0} messageType={messageType} />;
}

/** A server notice; an emote is another user's text and never becomes a saved-room entry. */
export const ServerMessage = memo(function ServerMessage({ item }: ItemProps) {
  if (item.emote) return <MessageLine text={item.text} fg={4} bg={0} messageType={item.type} />;
  return <NoticeLine text={item.text} fg={4} messageType={item.type} />;
});

export const AnnounceMessage = memo(function AnnounceMessage({ item }: ItemProps) {
  return <NoticeLine text={item.text} fg={1} messageType={item.type} />;
});

/** The sender prefix and one small picture that opens the picture viewer. */
export const ScribbleMessage = memo(function ScribbleMessage({ item }: ItemProps) {
  return <MessageLine text={`|${item.text}`} user={item.user} fg={12} bg={0} messageType={item.type} />;
});
