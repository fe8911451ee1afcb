// Records shared by the room, user and message stores.

export type MessageType =
  | 'PUBLICMESSAGE'
  | 'SERVERMESSAGE'
  | 'JOINMESSAGE'
  | 'PARTMESSAGE'
  | 'ANNOUNCEMESSAGE'
  | 'AUDIOMESSAGE'
  | 'SCRIBBLEMESSAGE'
  | 'PRIVATEMESSAGE'
  | 'PRIVATEAUDIOMESSAGE'
  | 'PRIVATESCRIBBLEMESSAGE';

export interface Message {
  id: string;
  type: MessageType;
  /** Sender's name; empty for notices. */
  user: string;
  text: string;
  /**
   * Set on a notice that carries another user's emote: its text is theirs, so
   * it is never read as the server advertising a room.
   */
  emote?: true;
  /** A picture or clip whose data the room's media budget dropped (state/media/mediaBudget.ts): drawn as a placeholder. */
  mediaDropped?: true;
  /** Running count of the lines added to its list, this one included (state/lines/lineCounts.ts). */
  seq?: number;
  /** Running count of the lines a person wrote in its list, this one included. */
  said?: number;
}

export interface RoomRecord {
  id: string;
  name: string;
  ip: string;
  port: number;
  supportsvelmora: boolean;
  version: string | null;
}

export interface UserRecord {
  userId: string;
  username: string;
  level: number | null;
  personalMessage: string;
  avatar: string;
  isVelmorerWeb: boolean;
  isVelmorerMobile: boolean;
}

/** A clip or picture arriving in blocks. */
export interface Assembly {
  sender: string;
  total: number | null;
  count: number;
  data: string;
  /** Date.now() of the head or the latest block; lets a stalled transfer go stale. */
  lastActivity: number;
}

export interface YoutubeVideo {
  isOpen: boolean;
  videoId: string;
}

/** Most messages a list keeps; older ones drop off the front. */
export const MESSAGE_LIMIT = 150;

/** A pending public assembly that has received nothing for this long may be replaced by a new head. */
export const STALE_ASSEMBLY_MS = 60_000;

/**
 * Largest joined text an assembly may hold (UTF-16 units). A transfer that
 * grows beyond it is dropped, so a server announcing endless blocks cannot
 * fill memory.
 */
export const MAX_ASSEMBLY_CHARS = 16 * 1024 * 1024;

export const DEFAULT_AVATAR = '/default.png';
