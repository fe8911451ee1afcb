// Formatted text outside message lists, on one row or a few clipped lines:
// a room's topic, a room's last message on its card, a personal message.
// Pictures are never shown here.
import { memo, useMemo, type CSSProperties } from 'react';
import type { Message } from '../../state/types';
import { useTheme } from '../../theme/useTheme';
import { CreateEmojiElement, CreateLinkElement, CreateTextElement } from './elements';
import type { Run } from './parseAresMessages';
import { useAresMessages } from './useAresMessages';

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
export const UserInfoParser = memo(function UserInfoParser({ text, fg = 12, lineLimit = 2, containerStyle, ...overlay }: UserInfoParserProps) {
  const { parseAresMessages } = useAresMessages();
  const runs = useMemo(() => parseAresMessages({ text, fg, bg: 0 }), [parseAresMessages, text, fg]);
  return (
    <div className="flex flex-wrap items-center" style={containerStyle}>
      {runs.map((run, k) => drawCompact(run, k, overlay, run.type === 'text' ? lineLimit : undefined))}
    </div>
  );
});
