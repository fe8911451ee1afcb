// Chat screens' building blocks: formatted text, message items and viewers.
//
// parseAresMessages.ts  createAresParser(settings) -> parseAresMessages({text, user, fg, bg}) -> Run[]
//                       (plain data: text, link, emoji and image runs); chatFontFamily.
// useAresMessages.ts    the hook: {parseAresMessages} bound to fontSize, appFont and the scheme.
// palettes.ts           aresDarkColors and aresColorFor(code, scheme) (aresColors is protocol's).
// emoticons.ts          icons, gifs (code -> picture), emoticonPicture, the matcher.
// elements.tsx          CreateTextElement, CreateLinkElement, CreateEmojiElement,
//                       CreateImageElement, CreateYoutubePublicElement, CreateYoutubePrivateElement,
//                       lineFontStyle (a line's shared font); chat.css holds the run classes.
// MessageLine.tsx       MessageLine (text, user, fg, bg, isPrivate).
// messageItems.tsx      PublicMessage, PrivateMessage, JoinMessage, PartMessage, ServerMessage,
//                       AnnounceMessage, ScribbleMessage, PreviewMessage, Topic, UserInfoParser.
// AudioMessageWeb.tsx   the voice clip player (data, user).
// ChatroomMessage.tsx   the saved-room entry (name, ip, port).
// roomLink.ts           findRoomLinkForm, findRoomLink (IPv4 only), savedRoomRecord.
// HorizontalScroller.tsx the sideways strip with optional arrow buttons.
// viewers.tsx           ImageViewer, EmbedViewer, PublicYoutubePlayer, PrivateYoutubePlayer
//                       (place them once in the room view; the players need a positioned parent).
// links.ts, embed.ts    where links, pictures and embeds may point.
export * from './parseAresMessages';
export * from './useAresMessages';
export * from './palettes';
export * from './emoticons';
export * from './elements';
export * from './MessageLine';
export * from './messageItems';
export * from './AudioMessageWeb';
export * from './ChatroomMessage';
export * from './roomLink';
export * from './HorizontalScroller';
export * from './viewers';
export * from './links';
export * from './embed';
export { isPictureAddress } from './pictures';
export { stripFormatting } from './plainText';
