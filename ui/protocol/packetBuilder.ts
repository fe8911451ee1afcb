// The operations through which screens and sessions turn what the user typed
// (plus the stored preferences) into packets. Nothing here sends: callers hand
// the result to sendMessage with the room's identifier.
//
// The builder reads preferences through a small source interface instead of
// importing the stores, so it stays a plain module that tests can drive with
// fixed values; the app binds it to the live stores once.

import { pretextPrefix, type PretextStyle } from './formatting';
import { dataUrlPayload, MediaPackets } from './media';
import { Packets } from './packets';

/** The preference fields the builder reads (same names as the preferences store). */
export interface PacketPreferences {
  username: string;
  avatar: string;
  personalMessage: string;
  guid: string;
  enablePretext: boolean;
  pretext: PretextStyle;
}

export interface PacketBuilderSource {
  /** Current preferences, read at every call. */
  preferences(): PacketPreferences;
  /** The device fingerprint's hash when one has been computed. */
  fingerprintHash(): string | null | undefined;
  /** "velmora web " + the client version text. */
  clientName(): string;
  /** The web view's user-agent text. */
  userAgent(): string;
  /** Milliseconds since the Unix epoch (LAG). */
  now?(): number;
}

export type UserCommandWord = 'ignore' | 'unignore' | 'buzz' | (string & {});

export interface PacketBuilderApi {
  loginRoom(): string;
  /** PUBLIC, EMOTE, LAG or COMMAND; "" (send nothing) for an empty emote. */
  publicMsg(textmsg: string): string;
  /** PM, or COMMAND for text that starts with "/" or "#". */
  privateMsg(textmsg: string, target: string): string;
  userCommand(target: string, textmsg: UserCommandWord): string;
  personalMessage(textmsg: string): string;
  avatar(textmsg: string): string;
  ping(): string;
  publicAudio: typeof MediaPackets.publicAudio;
  publicAudioHead: typeof MediaPackets.publicAudioHead;
  publicAudioBody: typeof MediaPackets.publicAudioBody;
  pmAudioHead: typeof MediaPackets.pmAudioHead;
  pmAudioBody: typeof MediaPackets.pmAudioBody;
  publicScribble: typeof MediaPackets.publicScribble;
  publicScribbleHead: typeof MediaPackets.publicScribbleHead;
  publicScribbleBody: typeof MediaPackets.publicScribbleBody;
  pmScribbleHead: typeof MediaPackets.pmScribbleHead;
  pmScribbleBody: typeof MediaPackets.pmScribbleBody;
}

/**
 * The LOGIN avatar field: from a data URL, the text after the first comma up
 * to the next comma; any other stored text unchanged (empty when none).
 */
export function loginAvatarField(avatar: string): string {
  if (!avatar.includes(',')) return avatar;
  const payload = dataUrlPayload(avatar);
  const next = payload.indexOf(',');
  return next < 0 ? payload : payload.slice(0, next);
}

function isCommand(text: string): boolean {
  return text.startsWith('/') || text.startsWith('#');
}

/**
 * "/me" (or "#me") followed by a blank or nothing: the command word must be
 * "me" itself, so "/mensaje hola" stays the room command "mensaje hola".
 */
function isEmote(text: string): boolean {
  return text.slice(1, 3) === 'me' && (text.length === 3 || text[3] === ' ');
}

export function createPacketBuilder(source: PacketBuilderSource): PacketBuilderApi {
  const styled = (text: string): string => {
    const prefs = source.preferences();
    return prefs.enablePretext ? pretextPrefix(prefs.pretext) + text : text;
  };

  return {
    loginRoom() {
      const prefs = source.preferences();
      const identity = source.fingerprintHash() || prefs.guid;
      return Packets.login(identity, prefs.username, loginAvatarField(prefs.avatar), prefs.personalMessage, source.clientName(), source.userAgent());
    },

    publicMsg(textmsg) {
      if (isCommand(textmsg)) {
        if (isEmote(textmsg)) {
          const emote = textmsg.slice(4);
          return emote === '' ? '' : Packets.emoteText(emote);
        }
        if (textmsg.slice(1, 4) === 'lag') {
          return Packets.lag(Math.floor(source.now ? source.now() : Date.now()));
        }
        return Packets.cmdText(textmsg.slice(1));
      }
      return Packets.publicText(styled(textmsg));
    },

    privateMsg(textmsg, target) {
      if (isCommand(textmsg)) return Packets.cmdText(textmsg.slice(1));
      return Packets.pmText(target, styled(textmsg));
    },

    userCommand(target, textmsg) {
      switch (textmsg) {
        case 'ignore':
          return Packets.ignore(target, '1');
        case 'unignore':
          return Packets.ignore(target, '0');
        case 'buzz':
          return Packets.buzz(target);
        default:
          return Packets.cmdText(`${textmsg} ${target}`);
      }
    },

    personalMessage(textmsg) {
      return Packets.personalMessage(source.preferences().username, textmsg);
    },

    avatar(textmsg) {
      return Packets.avatar(source.preferences().username, textmsg);
    },

    ping() {
      return Packets.ping();
    },

    ...MediaPackets,
  };
}

/** The user-agent text of the page, or "" outside a browser. */
export function pageUserAgent(): string {
  return typeof navigator === 'undefined' ? '' : navigator.userAgent;
}

/** "velmora web " followed by the client version text (e.g. "v0.1.11"). */
export function clientNameFor(appVersion: string): string {
  return `velmora web ${appVersion}`;
}
