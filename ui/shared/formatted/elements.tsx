// The one place where runs become elements. Text from the network is only
// ever a text node or, after checking, an href or an image source: never
// markup.
import { useTranslation } from 'react-i18next';
import { ImagePlay } from 'lucide-react';
import type { CSSProperties, Key, ReactNode } from 'react';
import { modalStore } from '../../state/modalStore';
import { privateChatStore } from '../../state/lines/privateChatStore';
import { publicChatStore } from '../../state/lines/publicChatStore';
import { emoticonPicture } from './emoticons';
import { emoticonClassName, installEmoticonStyles } from './emoticonStyles';
import { textStretches } from './lineRuns';
import { isSocialMediaLink, linkTarget, youtubeThumbnailUrl } from './links';
import { RemotePicture } from './RemotePicture';
import { boxClass, fontClass, textStyleClass } from './styleClasses';
import type { BoxStyle, TextStyle } from './parseAresMessages';
import { YoutubeIcon } from './YoutubeIcon';
import './chat.css';

/** Values the run classes already give; not repeated inline. */
const CLASS_DEFAULTS: Readonly<Record<string, string | number>> = { fontWeight: '400', fontStyle: 'normal', textDecorationLine: 'none' };

/** A run's style without the values its class already sets. */
function ownRunStyle(styles: TextStyle | CSSProperties): CSSProperties {
  const out: Record<string, unknown> = {};
  for (const key in styles) {
    const value = (styles as Record<string, unknown>)[key];
    if (value === undefined) continue;
    const fallback = CLASS_DEFAULTS[key];
    if (fallback !== undefined && String(value) === String(fallback)) continue;
    out[key] = value;
  }
  return out as CSSProperties;
}

// One inline style per style value: the parser shares a value among the runs
// it makes until the next control code.
const inlineStyles = new WeakMap<object, CSSProperties>();

function inlineRunStyle(styles: TextStyle | CSSProperties): CSSProperties {
  let style = inlineStyles.get(styles);
  if (style === undefined) {
    style = ownRunStyle(styles);
    inlineStyles.set(styles, style);
  }
  return style;
}

function lineClamp(lines: number | undefined): CSSProperties {
  if (!lines) return {};
  return { display: '-webkit-box', WebkitLineClamp: lines, WebkitBoxOrient: 'vertical', overflow: 'hidden' };
}

/**
 * The renderers use no hooks, so a message line calls them directly instead
 * of mounting one component per run; the list key then comes as a parameter.
 */
export interface Keyed {
  listKey?: Key;
}

export type TextElementProps = Keyed & { text: string } & (
    | {
        /** The run's style, or any style to draw the text with. */
        styles: TextStyle | CSSProperties;
        /** Show at most this many lines. */
        lineLimit?: number;
        inLine?: false;
      }
    | {
        styles: TextStyle;
        /**
         * Drawn in a message line's text flow (MessageLine), which sets the
         * font: the text may be several consecutive runs of one style (see
         * drawnRuns) and wraps at their blanks, never inside a word.
         */
        inLine: true;
        /** Keep the blanks the text begins with on the line of its first word (see leadingBlanksHeld). */
        holdLeadingBlanks?: boolean;
      }
  );

/** The words of a text that may wrap at its blanks; words the browser could break inside are held whole. */
function wrappingText(text: string, holdLeadingBlanks = false): ReactNode {
  const stretches = textStretches(text, holdLeadingBlanks);
  if (stretches.length === 1 && !stretches[0].keepWhole) return text;
  return stretches.map((stretch, k) =>
    stretch.keepWhole ? (
      <span key={k} className="chat-word">
        {stretch.text}
      </span>
    ) : (
      stretch.text
    ),
  );
}

/**
 * A "text" run: white space exactly as typed, no wrapping inside the run,
 * selectable. In a message line, consecutive runs of one style are one
 * element that wraps only between them.
 */
export function CreateTextElement(props: TextElementProps) {
  const { text, listKey } = props;
  if (props.inLine) {
    return (
      <span key={listKey} data-run="text" className={`chat-text ${textStyleClass(props.styles)}`}>
        {wrappingText(text, props.holdLeadingBlanks)}
      </span>
    );
  }
  const style = inlineRunStyle(props.styles);
  return (
    <span key={listKey} data-run="text" className="chat-run" style={props.lineLimit ? { ...style, ...lineClamp(props.lineLimit) } : style}>
      {text}
    </span>
  );
}

export type LinkElementProps = Keyed & { text: string } & (
    | { styles: TextStyle | CSSProperties; inLine?: false }
    | {
        styles: TextStyle;
        /** Drawn in a message line's text flow, which sets the font. */
        inLine: true;
      }
  );

/** The class of a message line: its font, which the text and links in it inherit. */
export function lineFontClass(styles: TextStyle): string {
  return fontClass(styles.fontSize, styles.fontFamily);
}

function openEmbed(text: string) {
  modalStore.getState().toggleImageScribbleModal({ data: text, isOpen: true, type: 'socialmedia' });
}

/** A "link" run: opens outside the program, in a new window, without referrer or opener. */
export function CreateLinkElement(props: LinkElementProps) {
  const { text, listKey } = props;
  const { t } = useTranslation();
  const href = linkTarget(text);
  const className = props.inLine ? `chat-link ${textStyleClass(props.styles)}` : 'chat-link';
  const style = props.inLine ? undefined : inlineRunStyle(props.styles);
  const social = isSocialMediaLink(text);
  const key = social ? undefined : listKey;
  const link = href ? (
    <a
      key={key}
      data-run="link"
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      referrerPolicy="no-referrer"
      className={className}
      style={style}
    >
      {text}
    </a>
  ) : (
    <span key={key} data-run="link" className={className} style={style}>
      {text}
    </span>
  );
  if (!social) return link;
  // The button and its link stay together on one line.
  return (
    <span key={listKey} className="inline-flex min-w-0 max-w-full items-center gap-1 align-middle">
      <button
        type="button"
        title={t('embed.viewPost')}
        aria-label={t('embed.viewPost')}
        onClick={() => openEmbed(text)}
        className="flex size-7 shrink-0 cursor-pointer items-center justify-center rounded-md bg-gray-400 text-white hover:bg-gray-500"
      >
        <ImagePlay size={18} aria-hidden="true" />
      </button>
      {link}
    </span>
  );
}

export interface BoxElementProps extends Keyed {
  styles: BoxStyle;
  text: string;
}

// The program's own pictures, loaded once through a style sheet (see emoticonStyles).
if (typeof document !== 'undefined') installEmoticonStyles(document);

/**
 * An "emoji" run: the code's picture fitted into the run's box, the code its
 * alternative text. The picture is painted by its class (emoticonStyles).
 */
export function CreateEmojiElement({ styles, text, listKey }: BoxElementProps) {
  const picture = emoticonPicture(text);
  const paint = picture && emoticonClassName(picture);
  if (!paint)
    return (
      <span key={listKey} className="chat-run">
        {text}
      </span>
    );
  return <span key={listKey} data-run="emoji" role="img" aria-label={text} className={`chat-emoji ${paint} ${boxClass(styles)}`} />;
}

function openPicture(address: string) {
  modalStore.getState().toggleImageScribbleModal({ data: address, isOpen: true, type: 'multimedia' });
}

/**
 * An "image" run: a button holding the picture; pressing it opens the picture
 * viewer. A picture from a web address waits for the person's consent.
 */
export function CreateImageElement({ styles, text, listKey }: BoxElementProps) {
  const { t } = useTranslation();
  return (
    <RemotePicture key={listKey} address={text} width={styles.width} height={styles.height}>
      {(src) => (
        <button
          type="button"
          data-run="image"
          onClick={() => openPicture(src)}
          className="shrink-0 cursor-pointer overflow-hidden rounded-md border border-gray-300 p-0 align-middle"
          style={{ width: styles.width, height: styles.height }}
        >
          <img src={src} alt={t('embed.pictureAlt')} referrerPolicy="no-referrer" draggable={false} className="size-full object-contain" />
        </button>
      )}
    </RemotePicture>
  );
}

export interface YoutubeElementProps extends Keyed {
  styles: BoxStyle;
  vId: string;
}

function YoutubeThumbnail({ styles, vId, onOpen }: Omit<YoutubeElementProps, 'listKey'> & { onOpen: () => void }) {
  const { t } = useTranslation();
  // The thumbnail is the video site's picture: asked for like any other. The
  // player opens from the placeholder too, since pressing it is consent.
  const openButton = (
    <button type="button" title={t('embed.viewVideo')} aria-label={t('embed.viewVideo')} onClick={onOpen} className="shrink-0 cursor-pointer">
      <YoutubeIcon size={36} />
    </button>
  );
  return (
    <RemotePicture address={youtubeThumbnailUrl(vId)} width={styles.width} height={styles.height} lead={openButton}>
      {(src) => (
        <button
          type="button"
          data-run="youtube"
          onClick={onOpen}
          className="relative shrink-0 cursor-pointer overflow-hidden rounded-md p-0 align-middle"
          style={{ width: styles.width, height: styles.height }}
        >
          <img src={src} alt={t('embed.youtubeThumbnail')} referrerPolicy="no-referrer" draggable={false} className="size-full object-cover" />
          <YoutubeIcon size={50} className="absolute top-[25px] left-[25px]" />
        </button>
      )}
    </RemotePicture>
  );
}

/** A video link in a room: opens the room's floating player. */
export function CreateYoutubePublicElement({ styles, vId, listKey }: YoutubeElementProps) {
  return (
    <YoutubeThumbnail
      key={listKey}
      styles={styles}
      vId={vId}
      onOpen={() => publicChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: vId })}
    />
  );
}

/** A video link in a private conversation: opens the private floating player. */
export function CreateYoutubePrivateElement({ styles, vId, listKey }: YoutubeElementProps) {
  return (
    <YoutubeThumbnail
      key={listKey}
      styles={styles}
      vId={vId}
      onOpen={() => privateChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: vId })}
    />
  );
}
