// Types of the room server's API, for TypeScript tests (Vitest, Playwright).

export interface ScriptedUserSpec {
  name: string;
  level?: number;
  personalMessage?: string;
  clientName?: string;
  /** Give the user a generated picture. */
  picture?: boolean;
  hue?: number;
  /** Spoken in turn: text, "/me <text>" (emote), "!picture", "!clip". */
  lines?: string[];
  intervalMs?: number;
  startDelayMs?: number;
  /** Said publicly when someone logs in; "{name}" is replaced by their name. */
  greet?: string;
  /** Answer private messages with "You said: <text>" (default true). */
  echoPrivate?: boolean;
  buzzBack?: boolean;
}

export interface RedirectTarget {
  address: string;
  port: number;
  name?: string;
}

export interface ServerAddress {
  ip: string;
  port: number;
}

export interface RoomOptions {
  /** Loopback only: 127.x.x.x, ::1 or localhost (default 127.0.0.1). */
  host?: string;
  /** WebSocket port; 0 (default) picks a free one. */
  port?: number;
  name?: string;
  topic?: string;
  /** SERVER_INFO version (a Roman numeral such as "II"); null: the room is not product-aware. */
  version?: string | null;
  redirect?: RedirectTarget | null;
  redirectCommand?: string;
  /** "login <password>" gives the level. */
  passwords?: Record<string, number> | null;
  /** Names on the ban list from the start. */
  banned?: string[];
  scripted?: ScriptedUserSpec[];
  maxPieces?: number;
  maxPieceLength?: number;
  maxTransfersPerUser?: number;
  transferTimeoutMs?: number;
  maxPayload?: number;
  maxNameLength?: number;
  log?: ((...args: unknown[]) => void) | null;
  /** Hears every text frame a client sends, exactly as received, with the sender's name ("" before login). */
  onFrame?: ((name: string, frame: string) => void) | null;
}

export interface RoomServerOptions extends RoomOptions {
  /** Start the UDP announcer on this port (0: any free port); omitted: no announcer. */
  udpPort?: number;
  /** Server software text carried in announcements. */
  serverText?: string;
  lang?: number;
  announceServers?: ServerAddress[];
}

export interface RoomUser {
  name: string;
  level: number;
  personalMessage: string;
  avatar: string;
  clientName: string;
  ignores: Set<string>;
}

export declare class Room {
  constructor(options?: RoomOptions);
  readonly name: string;
  topic: string;
  version: string | null;
  readonly port: number;
  readonly users: Map<string, RoomUser>;
  readonly sessions: Set<unknown>;
  readonly userCount: number;
  start(): Promise<Room>;
  stop(): Promise<void>;
  /** Changes a user's level and sends UPDATE to everyone. */
  setLevel(name: string, level: number): boolean;
  /** SOCKET_MESSAGE to everyone. */
  notice(text: string): void;
  /** Sends a raw frame to one user (for hostile-input tests). */
  sendRaw(name: string, frame: string): boolean;
}

export interface RoomInfo {
  name: string;
  host: string;
  port: number;
  udpPort: number | null;
  url: string;
  version: string | null;
}

export interface RoomServer {
  room: Room;
  announcer: Announcer | null;
  host: string;
  name: string;
  port: number;
  udpPort: number | null;
  /** "ws://127.0.0.1:<port>" */
  url: string;
  announceServers: ServerAddress[];
  setRedirect(target: RedirectTarget | null): void;
  info(): RoomInfo;
  stop(): Promise<void>;
}

export declare function startRoomServer(options?: RoomServerOptions): Promise<RoomServer>;

export interface Demo {
  rooms: [RoomServer, RoomServer];
  stop(): Promise<void>;
}

export declare function startDemo(options?: {
  port?: number;
  udpPort?: number;
  log?: (...args: unknown[]) => void;
}): Promise<Demo>;

export declare function demoScript(): ScriptedUserSpec[];

export declare function assertLoopback(host: string): void;

export interface AnnouncedRoom {
  port: number;
  users: number;
  name: string;
  topic?: string;
  lang?: number;
  version?: string;
  servers?: ServerAddress[];
}

export declare function buildAnnouncement(room: AnnouncedRoom): Buffer;

export declare class Announcer {
  constructor(describe: () => AnnouncedRoom, options?: { host?: string; port?: number; log?: (...args: unknown[]) => void });
  readonly port: number;
  readonly probes: number;
  start(): Promise<Announcer>;
  stop(): Promise<void>;
}

export declare const PROBE: 0x02;
export declare const ANNOUNCEMENT: 0x03;

export interface FrameParts {
  keyword: string;
  fields: string[];
}

/** A length-prefixed packet ("KEYWORD:" alone when there are no fields). */
export declare function packet(keyword: string, ...fields: Array<string | number>): string;
/** Splits a frame as the server reads client frames (plain-form kinds give one field). */
export declare function parseFrame(frame: string): FrameParts | null;
/** Splits a length-prefixed frame, as clients read what rooms send. */
export declare function parseIncoming(frame: string): FrameParts | null;
export declare function romanValue(text: string | null | undefined): number;

export declare function gradientPng(width?: number, height?: number, hue?: number, options?: { noise?: number }): Buffer;
export declare function chimeWav(seconds?: number, rate?: number): Buffer;
export declare function clipDataUrl(bytes?: Buffer): string;
