// Builders for every packet the interface sends. Two forms exist: the plain
// form ("KEYWORD:" + free text) and the length-prefixed form ("KEYWORD:" +
// comma-separated field lengths + ":" + the fields concatenated). Lengths are
// JavaScript string lengths, i.e. UTF-16 code units, which is what the rooms
// count (an emoji outside the BMP counts 2).

/** The first field of every LOGIN. */
export const LOGIN_PROTOCOL_FIELD = '6000';

/** Plain form: the body runs to the end of the frame. */
export function plainPacket(keyword: string, body: string): string {
  return `${keyword}:${body}`;
}

/** Length-prefixed form with one length per field, in UTF-16 code units. */
export function lengthPrefixedPacket(keyword: string, fields: readonly string[]): string {
  let lengths = '';
  let payload = '';
  for (let i = 0; i < fields.length; i++) {
    const field = fields[i];
    lengths += (i === 0 ? '' : ',') + field.length;
    payload += field;
  }
  return `${keyword}:${lengths}:${payload}`;
}

export type MediaTag = 'AUDIO' | 'SCRIBBLE';

export const Packets = {
  /**
   * LOGIN. `clientName` stands in for an empty personal message; `userAgent`
   * is the web view's user-agent text, carried unchanged.
   */
  login(identity: string, username: string, avatar: string, personalMessage: string, clientName: string, userAgent: string): string {
    return lengthPrefixedPacket('LOGIN', [
      LOGIN_PROTOCOL_FIELD,
      identity,
      username,
      userAgent,
      clientName,
      personalMessage === '' ? clientName : personalMessage,
      avatar,
    ]);
  },

  publicText(text: string): string {
    return plainPacket('PUBLIC', text);
  },

  emoteText(text: string): string {
    return plainPacket('EMOTE', text);
  },

  cmdText(text: string): string {
    return plainPacket('COMMAND', text);
  },

  pmText(target: string, text: string): string {
    return lengthPrefixedPacket('PM', [target, text]);
  },

  ping(): string {
    return 'PING:';
  },

  lag(time: number | string): string {
    return plainPacket('LAG', String(time));
  },

  /** The flag's length is always written as 1, whatever the flag text is. */
  ignore(username: string, flag: string): string {
    return `IGNORE:${username.length},1:${username}${flag}`;
  },

  buzz(username: string): string {
    return lengthPrefixedPacket('BUZZ', [username]);
  },

  personalMessage(username: string, text: string): string {
    return lengthPrefixedPacket('PERMSG', [username, text]);
  },

  avatar(username: string, picture: string): string {
    return lengthPrefixedPacket('AVATAR', [username, picture]);
  },

  audio(username: string, clip: string): string {
    return lengthPrefixedPacket('AUDIO', [username, clip]);
  },

  scribble(username: string, picture: string): string {
    return lengthPrefixedPacket('SCRIBBLE', [username, picture]);
  },

  // The four custom-data builders take their arguments in a different order
  // from the fields they write; the argument order is the callers' contract.
  customDataHead(sender: string, pieceCount: number | string, transferId: string): string {
    return lengthPrefixedPacket('CUSTOM_DATA_HEAD', [sender, transferId, String(pieceCount)]);
  },

  customDataBody(transferId: string, piece: string, tag: MediaTag): string {
    return lengthPrefixedPacket('CUSTOM_DATA_BODY', [tag, transferId, piece]);
  },

  pmCustomDataHead(target: string, pieceCount: number | string, transferId: string): string {
    return lengthPrefixedPacket('PM_CUSTOM_DATA_HEAD', [target, transferId, String(pieceCount)]);
  },

  pmCustomDataBody(transferId: string, piece: string, tag: MediaTag): string {
    return lengthPrefixedPacket('PM_CUSTOM_DATA_BODY', [tag, transferId, piece]);
  },
} as const;
