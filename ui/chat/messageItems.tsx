// One item per message kind, each a memoised pure function of its message
// record: adding a message to a list draws only the new item.
import { memo, useMemo, type CSSProperties } from 'react';
import type { Message } from '../state/types';
import { useTheme } from '../theme/useTheme';
import { ChatroomMessage } from './ChatroomMessage';
import { CreateEmojiElement, CreateLinkElement, CreateTextElement } from './elements';
import { MessageLine } from './MessageLine';
import type { Run } from './parseAresMessages';
import { findRoomLink } from './roomLink';
import { useAresMessages } from './useAresMessages';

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

// -- formatted text outside message lists -----------------------------------

function drawCompact(run: Run, key: number, textStyle: CSSProperties, lineLimit: number | undefined) {
  if (run.text.length === 0) return null;
  switch (run.type) {
    case 'text':
      return <CreateTextElement key={key} styles={{ ...run.styles, ...textStyle }} text={run.text} lineLimit={lineLimit} />;
    case 'link':
      return <CreateLinkElement key={key} styles={{ ...run.styles, ...textStyle }} text={run.text} />;
    case 'emoji':
      return <CreateEmojiElement key={key} styles={run.styles} text={run.text} />;
    case 'image':
      // Previews, topics and personal messages never show pictures.
      return null;
  }
}

export interface PreviewMessageProps {
  item: Pick<Message, 'text' | 'user'>;
  lineLimit?: number;
}

/** The last message of a room, on its card: one clipped line. */
export const PreviewMessage = memo(function PreviewMessage({ item, lineLimit = 1 }: PreviewMessageProps) {
  const { parseAresMessages } = useAresMessages();
  const { isDark, aresTheme } = useTheme();
  const text = String(item.text ?? '').trim();
  const runs = useMemo(() => parseAresMessages({ text, user: item.user, fg: 1, bg: 0 }), [parseAresMessages, text, item.user]);
  const plain = useMemo(() => ({ fontSize: 14 }), []);
  return (
    <div
      className="flex flex-nowrap items-center overflow-hidden rounded-[10px] p-[5px]"
      style={{ backgroundColor: isDark ? aresTheme.global.black : aresTheme.global.white }}
    >
      {runs.map((run, k) => drawCompact(run, k, run.type === 'text' ? plain : {}, lineLimit))}
    </div>
  );
});

export interface TopicProps {
  text: string;
  containerStyle?: CSSProperties;
}

const TOPIC_TEXT: CSSProperties = { fontSize: 16 };

/** A room topic: one row exactly 20 px high that never wraps. */
export const Topic = memo(function Topic({ text, containerStyle }: TopicProps) {
  const { parseAresMessages } = useAresMessages();
  const runs = useMemo(() => parseAresMessages({ text, fg: 1, bg: 0 }), [parseAresMessages, text]);
  return (
    <div className="flex h-5 flex-nowrap items-center" style={containerStyle}>
      {runs.map((run, k) => drawCompact(run, k, run.type === 'text' ? TOPIC_TEXT : {}, 1))}
    </div>
  );
});

export type UserInfoParserProps = {
  text: string;
  /** Initial foreground colour code; 12 unless given. */
  fg?: number;
  lineLimit?: number;
  containerStyle?: CSSProperties;
} & CSSProperties;

/**
 * A personal message. Style properties given besides the named ones are laid
 * over every text and link run (the user list passes a font size of 9 and a
 * transparent background).
 */
export const UserInfoParser = memo(function UserInfoParser({
  text,
  fg = 12,
  lineLimit = 2,
  containerStyle,
  ...overlay
}: UserInfoParserProps) {
  const { parseAresMessages } = useAresMessages();
  const runs = useMemo(() => parseAresMessages({ text, fg, bg: 0 }), [parseAresMessages, text, fg]);
  return (
    <div className="flex flex-wrap items-center" style={containerStyle}>
      {runs.map((run, k) => drawCompact(run, k, overlay, run.type === 'text' ? lineLimit : undefined))}
    </div>
  );
});
