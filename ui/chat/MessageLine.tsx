// The shared line renderer of the message items: parse once per input, draw
// the runs in a row that wraps between runs.
import { memo, useMemo } from 'react';
import { getYoutubeVideoId } from '../protocol/youtube';
import {
  CreateEmojiElement,
  CreateImageElement,
  CreateLinkElement,
  CreateTextElement,
  CreateYoutubePrivateElement,
  CreateYoutubePublicElement,
  lineFontStyle,
} from './elements';
import { LINKED_PICTURE_BOX, type Run } from './parseAresMessages';
import { useAresMessages } from './useAresMessages';

export interface MessageLineProps {
  text: string;
  user?: string;
  fg?: number;
  bg?: number;
  isPrivate?: boolean;
}

/**
 * Draws one run of a message line; links to videos become the video element.
 * With fontFromLine the line sets the text runs' font (lineFontStyle).
 */
export function renderRun(run: Run, key: number, isPrivate: boolean, fontFromLine = false) {
  switch (run.type) {
    case 'text':
      return <CreateTextElement key={key} styles={run.styles} text={run.text} fontFromLine={fontFromLine} />;
    case 'emoji':
      return <CreateEmojiElement key={key} styles={run.styles} text={run.text} />;
    case 'image':
      return <CreateImageElement key={key} styles={run.styles} text={run.text} />;
    case 'link': {
      const vId = getYoutubeVideoId(run.text);
      if (vId === null) return <CreateLinkElement key={key} styles={run.styles} text={run.text} fontFromLine={fontFromLine} />;
      return isPrivate ? (
        <CreateYoutubePrivateElement key={key} styles={LINKED_PICTURE_BOX} vId={vId} />
      ) : (
        <CreateYoutubePublicElement key={key} styles={LINKED_PICTURE_BOX} vId={vId} />
      );
    }
  }
}

export const MessageLine = memo(function MessageLine({ text, user, fg = 0, bg = 0, isPrivate = false }: MessageLineProps) {
  const { parseAresMessages } = useAresMessages();
  const runs = useMemo(() => parseAresMessages({ text, user, fg, bg }), [parseAresMessages, text, user, fg, bg]);
  // Set the text's font once on the line rather than on every word.
  const first = runs.find((run) => run.type === 'text' || run.type === 'link');
  const font = first && (first.type === 'text' || first.type === 'link') ? lineFontStyle(first.styles) : undefined;
  return (
    <div className="flex min-h-5 w-full flex-wrap items-center" data-message-line="" style={font}>
      {runs.map((run, k) => (run.text.length === 0 ? null : renderRun(run, k, isPrivate, font !== undefined)))}
    </div>
  );
});
