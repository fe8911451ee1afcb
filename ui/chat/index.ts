// Chat screens' building blocks: formatted text, message items and viewers.
//
// parseAresMessages.ts  createAresParser(settings) -> parseAresMessages({text, user, fg, bg}) -> Run[]
//                       (plain data: text, link, emoji and image runs); chatFontFamily.
// useAresMessages.ts    the hook: {parseAresMessages} bound to fontSize, appFont and the scheme.
// palettes.ts           aresDarkColors and aresColorFor(code, scheme) (aresColors is protocol's).
// emoticons.ts          icons, gifs (code -> picture), emoticonPicture, the matcher.
// elements.tsx          CreateTextElement, CreateLinkElement, CreateEmojiElement,
//                       CreateImageElement, CreateYoutubePublicElement, CreateYoutubePrivateElement
//                       (hook-free: a line calls them directly, with a list key), lineFontClass;
//                       chat.css holds the run classes.
// lineRuns.ts           how a line's runs are drawn as text: drawnRuns (neighbouring runs that look
//                       alike joined), textStretches/staysWhole (words the browser never breaks).
// styleClasses.ts       a class per style value, per line font and per box, made on first use.
// emoticonStyles.ts     one class per emoticon picture; the pictures are painted from a style sheet.
// MessageLine.tsx       MessageLine (text, user, fg, bg, isPrivate, messageType): one block of text flow.
// messageItems.tsx      PublicMessage, PrivateMessage, JoinMessage, PartMessage, ServerMessage,
//                       AnnounceMessage, ScribbleMessage, PreviewMessage, Topic, UserInfoParser.
// AudioMessageWeb.tsx   the voice clip player (data, user).
// ChatroomMessage.tsx   the saved-room entry (name, ip, port).
// roomLink.ts           findRoomLinkForm, findRoomLink (IPv4 only), savedRoomRecord.
// HorizontalScroller.tsx the sideways strip with optional arrow buttons.
// viewers.tsx           ImageViewer, EmbedViewer, PublicYoutubePlayer, PrivateYoutubePlayer
//                       (place them once in the room view; the players need a positioned parent).
// links.ts, embed.ts    where links, pictures and embeds may point.
export * from '../shared/formatted/parseAresMessages';
export * from '../shared/formatted/useAresMessages';
export * from '../shared/formatted/palettes';
export * from '../shared/formatted/emoticons';
export * from '../shared/formatted/elements';
export * from './MessageLine';
export * from './messageItems';
export * from './AudioMessageWeb';
export * from './ChatroomMessage';
export * from './roomLink';
export * from '../shared/HorizontalScroller';
export * from './viewers';
export * from '../shared/formatted/links';
export * from '../shared/formatted/embed';
export { isPictureAddress } from '../shared/formatted/pictures';
export { stripFormatting } from './plainText';
