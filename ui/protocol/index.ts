// The rooms' text protocol as the interface speaks it. Plain modules, no React,
// no stores: everything here is a pure function of its arguments (the packet
// builder reads preferences through the small PacketBuilderSource interface).
//
// formatting.ts   AresCodes (the five control characters), aresColors (46
//                 colours), hexToAresColors, toAresColors, stripAresUnicodes,
//                 PretextStyle, pretextPrefix.
// packets.ts      Packets (one builder per outgoing packet kind),
//                 plainPacket, lengthPrefixedPacket, LOGIN_PROTOCOL_FIELD, MediaTag.
// packetBuilder.ts createPacketBuilder(source) -> PacketBuilderApi (loginRoom,
//                 publicMsg, privateMsg, userCommand, personalMessage, avatar,
//                 ping and the media operations); PacketPreferences,
//                 PacketBuilderSource, loginAvatarField, pageUserAgent, clientNameFor.
//                 Bind it once to the live stores, e.g.
//                   createPacketBuilder({
//                     preferences: () => usePreferences.getState(),
//                     fingerprintHash: () => useFingerprintStore.getState().fingerprint?.hash,
//                     clientName: () => CLIENT_NAME,
//                     userAgent: pageUserAgent,
//                   })
// pieces.ts       PIECE_SIZE (30000), splitIntoPieces, preparePackets (async).
// youtube.ts      getYoutubeVideoId (11-character ids only, else null).
// parser.ts       parseAresPacket(frame) -> {keyword, fields} | null (never
//                 throws); field readers readLeadingInteger (levels, block
//                 counts), readPort (REDIRECT), readFlag (web/mobile flags).
// media.ts        MediaPackets (the ten media builders), romanToScalar,
//                 isProductAware, chooseTransferForm, mediaPayload,
//                 planMediaTransfer(request) -> {form, packets, localCopy}
//                 (send `packets` in order with sendMessage; add `localCopy`
//                 to the private conversation when it is not null),
//                 decodeBase64, decodeDataUrl, sniffAudioType, base64ToBlob.

export * from './formatting';
export * from './packets';
export * from './packetBuilder';
export * from './pieces';
export * from './youtube';
export * from './parser';
export * from './media';
