// The one place where runs become elements. Text from the network is only
// ever a text node or, after checking, an href or an image source: never
// markup.
import { ImagePlay } from 'lucide-react';
import type { CSSProperties } from 'react';
import { modalStore } from '../state/modalStore';
import { privateChatStore } from '../state/privateChatStore';
import { publicChatStore } from '../state/publicChatStore';
import { emoticonPicture } from './emoticons';
import { isSocialMediaLink, linkTarget, safeImageSrc, youtubeThumbnailUrl } from './links';
import type { BoxStyle, TextStyle } from './parseAresMessages';
import { YoutubeIcon } from './YoutubeIcon';
import './chat.css';

/** Values the run classes already give; not repeated inline. */
const CLASS_DEFAULTS: Readonly<Record<string, string | number>> = { fontWeight: '400', fontStyle: 'normal', textDecorationLine: 'none' };

/** A run's style without the values its class (or, with fontFromLine, its line) already sets. */
function inlineRunStyle(styles: TextStyle | CSSProperties, fontFromLine = false): CSSProperties {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(styles)) {
    if (value === undefined) continue;
    if (fontFromLine && (key === 'fontSize' || key === 'fontFamily')) continue;
    const fallback = CLASS_DEFAULTS[key];
    if (fallback !== undefined && String(value) === String(fallback)) continue;
    out[key] = value;
  }
  return out as CSSProperties;
}

function lineClamp(lines: number | undefined): CSSProperties {
  if (!lines) return {};
  return { display: '-webkit-box', WebkitLineClamp: lines, WebkitBoxOrient: 'vertical', overflow: 'hidden' };
}

export interface TextElementProps {
  styles: TextStyle | CSSProperties;
  text: string;
  /** Show at most this many lines. */
  lineLimit?: number;
  /** The enclosing line already sets this run's font size and family (see lineFontStyle). */
  fontFromLine?: boolean;
}

/** A "text" run: white space exactly as typed, no wrapping inside the run, selectable. */
export function CreateTextElement({ styles, text, lineLimit, fontFromLine }: TextElementProps) {
  const style = inlineRunStyle(styles, fontFromLine);
  return (
    <span data-run="text" className="chat-run" style={lineLimit ? { ...style, ...lineClamp(lineLimit) } : style}>
      {text}
    </span>
  );
}

export interface LinkElementProps {
  styles: TextStyle | CSSProperties;
  text: string;
  /** The enclosing line already sets this run's font size and family (see lineFontStyle). */
  fontFromLine?: boolean;
}

/**
 * The font size and family of a line's text runs, to set once on the line so
 * its runs inherit them instead of each word carrying them inline. The parser
 * gives every text style of one parse the same size and family.
 */
export function lineFontStyle(styles: TextStyle): CSSProperties {
  return { fontSize: styles.fontSize, fontFamily: styles.fontFamily };
}

function openEmbed(text: string) {
  modalStore.getState().toggleImageScribbleModal({ data: text, isOpen: true, type: 'socialmedia' });
}

/** A "link" run: opens outside the program, in a new window, without referrer or opener. */
export function CreateLinkElement({ styles, text, fontFromLine }: LinkElementProps) {
  const href = linkTarget(text);
  const style = inlineRunStyle(styles, fontFromLine);
  return (
    <span className="inline-flex min-w-0 max-w-full items-center gap-1">
      {isSocialMediaLink(text) && (
        <button
          type="button"
          title="Ver publicación"
          aria-label="Ver publicación"
          onClick={() => openEmbed(text)}
          className="flex size-7 shrink-0 cursor-pointer items-center justify-center rounded-md bg-gray-400 text-white hover:bg-gray-500"
        >
          <ImagePlay size={18} aria-hidden="true" />
        </button>
      )}
      {href ? (
        <a data-run="link" href={href} target="_blank" rel="noopener noreferrer" referrerPolicy="no-referrer" className="chat-link" style={style}>
          {text}
        </a>
      ) : (
        <span data-run="link" className="chat-link" style={style}>
          {text}
        </span>
      )}
    </span>
  );
}

export interface BoxElementProps {
  styles: BoxStyle;
  text: string;
}

/** An "emoji" run: the code's picture fitted into the run's box. */
export function CreateEmojiElement({ styles, text }: BoxElementProps) {
  const picture = emoticonPicture(text);
  if (!picture) return <span style={{ whiteSpace: 'pre' }}>{text}</span>;
  return (
    <img
      data-run="emoji"
      src={picture.src}
      alt={text}
      title={text}
      referrerPolicy="no-referrer"
      draggable={false}
      className="chat-emoji"
      style={{ width: styles.width, height: styles.height }}
    />
  );
}

function openPicture(address: string) {
  modalStore.getState().toggleImageScribbleModal({ data: address, isOpen: true, type: 'multimedia' });
}

/** An "image" run: a button holding the picture; pressing it opens the picture viewer. */
export function CreateImageElement({ styles, text }: BoxElementProps) {
  return (
    <button
      type="button"
      data-run="image"
      onClick={() => openPicture(text)}
      className="shrink-0 cursor-pointer overflow-hidden rounded-md border border-gray-300 p-0"
      style={{ width: styles.width, height: styles.height }}
    >
      <img
        src={safeImageSrc(text)}
        alt="image"
        referrerPolicy="no-referrer"
        draggable={false}
        className="size-full object-contain"
      />
    </button>
  );
}

export interface YoutubeElementProps {
  styles: BoxStyle;
  vId: string;
}

function YoutubeThumbnail({ styles, vId, onOpen }: YoutubeElementProps & { onOpen: () => void }) {
  return (
    <button
      type="button"
      data-run="youtube"
      onClick={onOpen}
      className="relative shrink-0 cursor-pointer overflow-hidden rounded-md p-0"
      style={{ width: styles.width, height: styles.height }}
    >
      <img
        src={youtubeThumbnailUrl(vId)}
        alt="youtube thumbnail"
        referrerPolicy="no-referrer"
        draggable={false}
        className="size-full object-cover"
      />
      <YoutubeIcon size={50} className="absolute top-[25px] left-[25px]" />
    </button>
  );
}

/** A video link in a room: opens the room's floating player. */
export function CreateYoutubePublicElement({ styles, vId }: YoutubeElementProps) {
  return (
    <YoutubeThumbnail
      styles={styles}
      vId={vId}
      onOpen={() => publicChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: vId })}
    />
  );
}

/** A video link in a private conversation: opens the private floating player. */
export function CreateYoutubePrivateElement({ styles, vId }: YoutubeElementProps) {
  return (
    <YoutubeThumbnail
      styles={styles}
      vId={vId}
      onOpen={() => privateChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: vId })}
    />
  );
}
