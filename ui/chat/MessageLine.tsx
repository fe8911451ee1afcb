// The shared line renderer of the message items: parse once per input, draw
// the runs as one line of text flow that wraps between words.
import { memo, useMemo } from 'react';
import { getYoutubeVideoId } from '../protocol/youtube';
import {
  CreateEmojiElement,
  CreateImageElement,
  CreateLinkElement,
  CreateTextElement,
  CreateYoutubePrivateElement,
  CreateYoutubePublicElement,
  lineFontClass,
} from '../shared/formatted/elements';
import { blanksLookCollapsed, drawnRuns, leadingBlanksHeld } from '../shared/formatted/lineRuns';
import { LINKED_PICTURE_BOX, type Run } from '../shared/formatted/parseAresMessages';
import { useAresMessages } from '../shared/formatted/useAresMessages';

export interface MessageLineProps {
  text: string;
  user?: string;
  fg?: number;
  bg?: number;
  isPrivate?: boolean;
  /**
   * The kind of the stored message drawn (data-message-type), so that a list
   * can show the line as its row without wrapping it in an element of its own.
   */
  messageType?: string;
}

/** Draws one run in a message line's text flow; links to videos become the video element. */
export function renderRun(run: Run, key: number, isPrivate: boolean, previous?: Run) {
  switch (run.type) {
    case 'text':
      return CreateTextElement({
        styles: run.styles,
        text: run.text,
        inLine: true,
        holdLeadingBlanks: leadingBlanksHeld(run, previous),
        listKey: key,
      });
    case 'emoji':
      return CreateEmojiElement({ styles: run.styles, text: run.text, listKey: key });
    case 'image':
      return CreateImageElement({ styles: run.styles, text: run.text, listKey: key });
    case 'link': {
      const vId = getYoutubeVideoId(run.text);
      if (vId === null) return CreateLinkElement({ styles: run.styles, text: run.text, inLine: true, listKey: key });
      const video = { styles: LINKED_PICTURE_BOX, vId, listKey: key };
      return isPrivate ? CreateYoutubePrivateElement(video) : CreateYoutubePublicElement(video);
    }
  }
}

/**
 * One message: a block of text flow (not a row of boxes), so the browser lays
 * out a few text pieces per message rather than a box per word. Consecutive
 * runs of one style are drawn as one piece that wraps only at its blanks.
 */
export const MessageLine = memo(function MessageLine({ text, user, fg = 0, bg = 0, isPrivate = false, messageType }: MessageLineProps) {
  const { parseAresMessages } = useAresMessages();
  const runs = useMemo(() => drawnRuns(parseAresMessages({ text, user, fg, bg })), [parseAresMessages, text, user, fg, bg]);
  // The font is set once on the line rather than on every piece; every text
  // style of one parse has the same size and family.
  const first = runs.find((run) => run.type === 'text' || run.type === 'link');
  const font = first && (first.type === 'text' || first.type === 'link') ? ` ${lineFontClass(first.styles)}` : '';
  const blanks = blanksLookCollapsed(runs) ? ' chat-single-blanks' : '';
  return (
    <div className={`chat-line min-h-5 w-full${font}${blanks}`} data-message-line="" data-message-type={messageType}>
      {runs.map((run, k) => renderRun(run, k, isPrivate, runs[k - 1]))}
    </div>
  );
});
