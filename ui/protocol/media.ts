// Voice clips and pictures as they travel through rooms: the packet builders,
// the choice between pieces / one packet / nothing by the room's server
// version, and turning a received data URL into something the player can use.

import { Packets } from './packets';
import { preparePackets } from './pieces';

// ---------------------------------------------------------------------------
// Media packet builders (the media operations of PacketBuilder). They need no
// preferences: the caller passes its own or the peer's name.

export const MediaPackets = {
  publicAudioHead(nick: string, id: string, size: number): string {
    return Packets.customDataHead(nick, size, id);
  },
  publicAudioBody(data: string, id: string): string {
    return Packets.customDataBody(id, data, 'AUDIO');
  },
  pmAudioHead(nick: string, id: string, size: number): string {
    return Packets.pmCustomDataHead(nick, size, id);
  },
  pmAudioBody(data: string, id: string): string {
    return Packets.pmCustomDataBody(id, data, 'AUDIO');
  },
  publicAudio(data: string, username: string): string {
    return Packets.audio(username, data);
  },
  publicScribbleHead(user: string, id: string, size: number): string {
    return Packets.customDataHead(user, size, id);
  },
  publicScribbleBody(data: string, id: string): string {
    return Packets.customDataBody(id, data, 'SCRIBBLE');
  },
  pmScribbleHead(user: string, id: string, size: number): string {
    return Packets.pmCustomDataHead(user, size, id);
  },
  pmScribbleBody(data: string, id: string): string {
    return Packets.pmCustomDataBody(id, data, 'SCRIBBLE');
  },
  publicScribble(textmsg: string, user: string): string {
    return Packets.scribble(user, textmsg);
  },
} as const;

// ---------------------------------------------------------------------------
// Server versions

const ROMAN_VALUES: Readonly<Record<string, number>> = {
  I: 1,
  V: 5,
  X: 10,
  L: 50,
  C: 100,
  D: 500,
  M: 1000,
};

/**
 * Value of a Roman numeral, walking right to left: a letter smaller than the
 * one to its right is subtracted. Empty or missing gives 0; any character
 * other than the seven upper-case letters gives NaN.
 */
export function romanToScalar(text: string | null | undefined): number {
  if (!text) return 0;
  let sum = 0;
  let right = 0;
  for (let i = text.length - 1; i >= 0; i--) {
    const value = ROMAN_VALUES[text[i]];
    if (value === undefined) return NaN;
    sum += value < right ? -value : value;
    right = value;
  }
  return sum;
}

/** What a room record says about its server (fields of the open-room record). */
export interface RoomCapability {
  supportsvelmora: boolean;
  version?: string | null;
}

export function isProductAware(room: RoomCapability): boolean {
  return room.supportsvelmora && !!room.version;
}

export type TransferForm = 'pieces' | 'single' | 'none';

/**
 * Head and bodies from version 2 on; one packet below it in public; nothing in
 * private below 2, in rooms that are not product-aware, or when the version
 * is not a numeral at all (NaN is neither >= 2 nor < 2).
 */
export function chooseTransferForm(conversation: 'public' | 'private', room: RoomCapability): TransferForm {
  if (!isProductAware(room)) return 'none';
  const value = romanToScalar(room.version);
  if (value >= 2) return 'pieces';
  if (value < 2) return conversation === 'public' ? 'single' : 'none';
  return 'none';
}

// ---------------------------------------------------------------------------
// Planning a transfer

export type MediaKind = 'audio' | 'scribble';

export type MediaConversation = { kind: 'public' } | { kind: 'private'; peerName: string };

export interface MediaTransferRequest {
  kind: MediaKind;
  /** A clip's whole data URL, or a picture's data URL as the picker gave it. */
  dataUrl: string;
  conversation: MediaConversation;
  room: RoomCapability;
  /** The own user name. */
  ownName: string;
  /** Defaults to the current time in whole milliseconds. */
  transferId?: string;
}

export interface LocalMediaCopy {
  type: 'PRIVATEAUDIOMESSAGE' | 'PRIVATESCRIBBLEMESSAGE';
  user: string;
  text: string;
}

export interface MediaTransferPlan {
  form: TransferForm;
  /** Packets to hand to sendMessage for the room, in this order, without waiting in between. */
  packets: string[];
  /** For a private conversation sent in pieces: the message to add to it locally. */
  localCopy: LocalMediaCopy | null;
}

/**
 * The payload of a data address: the text after its first comma. A text
 * without a comma has none (""): it is no data address, and sending it as a
 * picture would send its header as the picture's bytes.
 */
export function dataUrlPayload(dataUrl: string): string {
  const comma = dataUrl.indexOf(',');
  return comma < 0 ? '' : dataUrl.slice(comma + 1);
}

/** The payload that travels: a clip's whole data URL, a picture's bare Base64 (its data address's payload). */
export function mediaPayload(kind: MediaKind, dataUrl: string): string {
  return kind === 'audio' ? dataUrl : dataUrlPayload(dataUrl);
}

/**
 * Builds every packet of one clip or picture. An empty payload sends nothing:
 * a head announcing 0 pieces would leave receivers with an assembly that can
 * never complete.
 */
export async function planMediaTransfer(request: MediaTransferRequest): Promise<MediaTransferPlan> {
  const { kind, dataUrl, conversation, room, ownName } = request;
  const payload = mediaPayload(kind, dataUrl);
  const form: TransferForm = payload === '' ? 'none' : chooseTransferForm(conversation.kind, room);
  if (form === 'none') return { form, packets: [], localCopy: null };

  if (form === 'single') {
    // Only ever public: private transfers below version 2 are not sent.
    const packet = kind === 'audio' ? MediaPackets.publicAudio(payload, ownName) : MediaPackets.publicScribble(payload, ownName);
    return { form, packets: [packet], localCopy: null };
  }

  const pieces = await preparePackets(payload);
  const id = request.transferId ?? String(Date.now());
  const packets: string[] = [];
  if (conversation.kind === 'public') {
    packets.push(
      kind === 'audio' ? MediaPackets.publicAudioHead(ownName, id, pieces.length) : MediaPackets.publicScribbleHead(ownName, id, pieces.length),
    );
    for (const piece of pieces) {
      packets.push(kind === 'audio' ? MediaPackets.publicAudioBody(piece, id) : MediaPackets.publicScribbleBody(piece, id));
    }
    return { form, packets, localCopy: null };
  }

  packets.push(
    kind === 'audio'
      ? MediaPackets.pmAudioHead(conversation.peerName, id, pieces.length)
      : MediaPackets.pmScribbleHead(conversation.peerName, id, pieces.length),
  );
  for (const piece of pieces) {
    packets.push(kind === 'audio' ? MediaPackets.pmAudioBody(piece, id) : MediaPackets.pmScribbleBody(piece, id));
  }
  return {
    form,
    packets,
    localCopy: {
      type: kind === 'audio' ? 'PRIVATEAUDIOMESSAGE' : 'PRIVATESCRIBBLEMESSAGE',
      user: ownName,
      text: dataUrl,
    },
  };
}

// ---------------------------------------------------------------------------
// Received media

export interface DecodedDataUrl {
  /** The text between "data:" and the first semicolon. */
  mediaType: string;
  bytes: Uint8Array<ArrayBuffer>;
}

const BASE64_BODY = /^[A-Za-z0-9+/]*$/;

/** Strict standard Base64 (padding optional, no whitespace); null when it is not. */
export function decodeBase64(text: string): Uint8Array<ArrayBuffer> | null {
  let body = text;
  if (body.endsWith('==')) body = body.slice(0, -2);
  else if (body.endsWith('=')) body = body.slice(0, -1);
  if (body.length % 4 === 1 || !BASE64_BODY.test(body)) return null;
  if (text.length !== body.length && text.length % 4 !== 0) return null;
  let binary: string;
  try {
    binary = atob(body);
  } catch {
    return null;
  }
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Media type and decoded bytes of a Base64 data URL, or null when it cannot be decoded. */
export function decodeDataUrl(dataUrl: string): DecodedDataUrl | null {
  if (!dataUrl.startsWith('data:')) return null;
  const comma = dataUrl.indexOf(',');
  if (comma < 0) return null;
  const semicolon = dataUrl.indexOf(';');
  const headerEnd = semicolon >= 0 && semicolon < comma ? semicolon : comma;
  const mediaType = dataUrl.slice('data:'.length, headerEnd);
  const bytes = decodeBase64(dataUrl.slice(comma + 1));
  if (!bytes) return null;
  return { mediaType, bytes };
}

function startsWith(bytes: Uint8Array, offset: number, signature: readonly number[]): boolean {
  if (bytes.length < offset + signature.length) return false;
  for (let i = 0; i < signature.length; i++) {
    if (bytes[offset + i] !== signature[i]) return false;
  }
  return true;
}

const ascii = (text: string): number[] => Array.from(text, (c) => c.charCodeAt(0));

/**
 * The real format of a clip, by its first bytes: clips arrive labelled
 * audio/mp3 whatever the recorder produced. Null when unrecognised.
 */
export function sniffAudioType(bytes: Uint8Array): string | null {
  if (startsWith(bytes, 0, ascii('OggS'))) return 'audio/ogg';
  if (startsWith(bytes, 0, ascii('fLaC'))) return 'audio/flac';
  if (startsWith(bytes, 0, [0x1a, 0x45, 0xdf, 0xa3])) return 'audio/webm';
  if (startsWith(bytes, 4, ascii('ftyp'))) return 'audio/mp4';
  if (startsWith(bytes, 0, ascii('RIFF')) && startsWith(bytes, 8, ascii('WAVE'))) return 'audio/wav';
  if (startsWith(bytes, 0, ascii('FORM')) && (startsWith(bytes, 8, ascii('AIFF')) || startsWith(bytes, 8, ascii('AIFC')))) {
    return 'audio/aiff';
  }
  if (startsWith(bytes, 0, ascii('ID3'))) return 'audio/mpeg';
  if (bytes.length >= 2 && bytes[0] === 0xff && (bytes[1] & 0xe0) === 0xe0) {
    // Frame sync: layer bits 00 mean an ADTS (AAC) stream, anything else MPEG audio.
    return (bytes[1] & 0x06) === 0 ? 'audio/aac' : 'audio/mpeg';
  }
  return null;
}

/** The label of a blob whose content we could not recognise: opaque bytes, nothing a viewer would render. */
export const OPAQUE_TYPE = 'application/octet-stream';

/**
 * A playable object URL over a clip's decoded bytes, or "" when the data URL
 * cannot be decoded. The blob is labelled with the audio format found in its
 * bytes, or as opaque bytes: never with the type the sender declared, which
 * could be anything (text/html, image/svg+xml) and would make the blob's
 * address render as a page. The caller releases the URL with
 * URL.revokeObjectURL.
 */
export async function base64ToBlob(dataUrl: string): Promise<string> {
  const decoded = decodeDataUrl(dataUrl);
  if (!decoded) return '';
  const blob = new Blob([decoded.bytes], { type: sniffAudioType(decoded.bytes) ?? OPAQUE_TYPE });
  return URL.createObjectURL(blob);
}
