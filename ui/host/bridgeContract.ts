// Generated from host/bridge/contract.json by ui/host/genBridgeContract.mjs
// (npm run gen:bridge, also run by the build). Do not edit: change the contract.

export interface PictureData {
  data_url: string;
  name: string;
}

export interface HistoryStatus {
  state: 'unset' | 'off' | 'ready' | 'stopped';
  reason: 'full' | 'readonly' | 'io' | 'corrupt' | 'newer' | 'other' | null;
  lines: number;
  bytes: number;
}

export interface HistoryNewLine {
  room: string;
  roomName: string;
  peer: string;
  kind: 'public' | 'emote' | 'private';
  sender: string;
  outgoing: boolean;
  text: string;
  plain: string;
  time: number;
}

export interface HistoryLine {
  id: number;
  room: string;
  room_name: string;
  peer: string;
  kind: 'public' | 'emote' | 'private';
  sender: string;
  outgoing: boolean;
  text: string;
  time: number;
}

export interface HistoryPage {
  lines: HistoryLine[];
  more_before: boolean;
  more_after: boolean;
}

export interface HistorySearchHit {
  id: number;
  room: string;
  room_name: string;
  peer: string;
  kind: 'public' | 'emote' | 'private';
  sender: string;
  outgoing: boolean;
  text: string;
  time: number;
  plain: string;
  ranges: number[][];
}

export interface HistorySearchPage {
  hits: HistorySearchHit[];
  more: boolean;
}

export interface HistoryExport {
  saved: boolean;
  lines: number;
}

export interface ProxyConfigured {
  passwordKnown: boolean;
}

export interface ProxyPasswordStored {
  stored: 'keyring' | 'session' | null;
}

export interface NetworkStatus {
  online: boolean;
}

export interface RoomPasswordStored {
  stored: 'keyring' | 'session' | null;
}

export interface RoomPasswordStatus {
  saved: boolean;
}

export interface RoomPasswordLogin {
  sent: boolean;
}

export interface StartState {
  last_start_failed: boolean;
}

/** Payload of "ws-message": One text frame received on a room connection. */
export interface WsMessagePayload {
  connection_id: string;
  data: string;
}

/** Payload of "ws-status": A room connection changed state; message carries the error or the reconnection notice. */
export interface WsStatusPayload {
  connection_id: string;
  status: 'connecting' | 'connected' | 'reconnecting' | 'disconnected' | 'error';
  message: string | null;
}

/** Payload of "room-discovered": A room answered the discovery run. */
export interface DiscoveredRoomPayload {
  ip: string;
  port: number;
  name: string;
  topic: string;
  users: number;
  lang: number;
  version: string;
}

/** Payload of "discovery-status": The discovery run started, finished (with the number of rooms found) or could not run. */
export interface DiscoveryStatusPayload {
  status: 'discovering' | 'finished' | 'error';
  rooms_found: number;
  message: string | null;
}

/** Payload of "history-notice": The history pruned old lines of one room (room, room_name; at most one notice per room in ten minutes, lines counting what it lost since the last), stopped (reason), or moved a damaged file aside (file) and began a new one. */
export interface HistoryNoticePayload {
  kind: 'pruned' | 'stopped' | 'moved_aside';
  reason: 'full' | 'readonly' | 'io' | 'corrupt' | 'newer' | 'other' | null;
  file: string | null;
  lines: number;
  room: string | null;
  room_name: string | null;
}

/** Payload of "desktop-do-not-disturb": The desktop's own do-not-disturb was switched on or off. */
export interface DesktopDoNotDisturbPayload {
  enabled: boolean;
}

/** Payload of "network-status": The desktop network monitor found a network, or lost the last one. */
export interface NetworkStatusPayload {
  online: boolean;
}

/** Every command the host answers: its arguments and the value it answers with. */
export interface BridgeCommands {
  /** Opens the room connection connectionId to url (ws or wss) and keeps it open until ws_disconnect: keep-alive, reconnection with back-off. An open connection of the same id is closed first. */
  ws_connect: { args: { connectionId: string; url: string }; result: null };
  /** Queues one text frame on the connection; fails when the connection is not open. */
  ws_send: { args: { connectionId: string; message: string }; result: null };
  /** Closes the connection and stops reconnecting it; an unknown id is no error. */
  ws_disconnect: { args: { connectionId: string }; result: null };
  /** The ids of the connections ws_connect started and ws_disconnect has not stopped. */
  ws_active_connections: { args: Record<string, never>; result: string[] };
  /** Whether the desktop sees a network at all (its network monitor; true where it has none). */
  network_state: { args: Record<string, never>; result: NetworkStatus };
  /** Starts one UDP discovery run from the seeds (ip:port); its findings arrive as room-discovered and discovery-status events. Fails when no seed is an address with a port. */
  discover_rooms: { args: { seeds: string[] }; result: null };
  /** True when a notification service is on the session bus. */
  'notification:is_permission_granted': { args: Record<string, never>; result: boolean };
  /** 'granted' when a notification service is on the session bus, 'denied' otherwise. */
  'notification:request_permission': { args: Record<string, never>; result: 'granted' | 'denied' };
  /** Queues one desktop notification (a full queue drops it silently). */
  'notification:notify': { args: { title: string; body: string; channelId?: string }; result: null };
  /** True while the desktop's own do-not-disturb is on (GNOME's notification banners off); false where the desktop has none. */
  'notification:desktop_do_not_disturb': { args: Record<string, never>; result: boolean };
  /** Accepted and ignored: desktops have no notification channels. */
  'notification:create_channel': { args: { id: string; name?: string; importance?: number; visibility?: number; vibration?: boolean; sound?: string }; result: null };
  /** Opens an http, https, mailto or tel address in the desktop's default application; fails for any other scheme. */
  'opener:open_url': { args: { url: string }; result: null };
  /** Sets the connection settings for rooms connected from now on and for the web view's own requests: 'direct', 'socks5', 'http' or 'system' (the desktop's proxy through GIO). host, port (0-65535) and username count for socks5 and http only; an empty host or port 0 makes such rooms fail, never go straight. A set username's password comes from the secret store or this run's memory; passwordKnown says whether it was found. */
  'proxy:configure': { args: { mode: 'direct' | 'socks5' | 'http' | 'system'; host: string; port: number; username: string }; result: ProxyConfigured };
  /** The configured proxy user's password: kept in the desktop's secret store, or for this run only where none runs ('session'); '' forgets it (stored: null). Fails when no proxy user is configured. Never stored in the page. */
  'proxy:set_password': { args: { password: string }; result: ProxyPasswordStored };
  /** Opens a connection to the room address url (ws or wss) the way the current settings say, through the proxy if one is set, and closes it again (at most 20 s); fails with the reason, e.g. 'Proxy: conexión rechazada'. */
  'proxy:test': { args: { url: string }; result: null };
  /** Whether a password for the room identity is saved (in the desktop's secret store, or for this run only). */
  'room_password:status': { args: { room: string }; result: RoomPasswordStatus };
  /** The room identity's own password (one line, at most 200 bytes): kept in the desktop's secret store, or for this run only where none runs ('session'); '' forgets it (stored: null). Never stored in the page. */
  'room_password:set': { args: { room: string; password: string }; result: RoomPasswordStored };
  /** Writes the room's login command with its saved password on the connection connectionId (sent: false when none is saved); fails with the connection's refusal. The password never reaches the page. */
  'room_password:login': { args: { room: string; connectionId: string }; result: RoomPasswordLogin };
  /** Turns the chat history on or off and sets how many days lines are kept (0: for ever); answers the history's state. */
  history_configure: { args: { enabled: boolean; retentionDays: number }; result: HistoryStatus };
  /** The history's state, its line count and file size. */
  history_status: { args: Record<string, never>; result: HistoryStatus };
  /** Keeps lines (at most 5,000 a call, texts up to 64 KiB). */
  history_append: { args: { lines: HistoryNewLine[] }; result: null };
  /** A page of up to limit (1-500) lines of a room (peer empty) or of the private conversation with peer: the newest, those before the line id before, or those after the line id after (not both). */
  history_read: { args: { room: string; peer: string; limit: number; before?: number; after?: number }; result: HistoryPage };
  /** Lines matching query, in one room or in all, before the line id before: up to limit (1-500) hits with the matched ranges of their plain text. */
  history_search: { args: { query: string; room?: string; before?: number; limit: number }; result: HistorySearchPage };
  /** Writes a room's or conversation's lines as text to a file the person chooses in the save dialog (name is the proposed file name); saved is false when the dialog was cancelled. */
  history_export: { args: { room: string; peer: string; name: string }; result: HistoryExport };
  /** Forgets the lines of one room, or every line when room is left out. */
  history_clear: { args: { room?: string }; result: null };
  /** The picture on the desktop's clipboard as PNG (the web view gives a page none on paste); null when the clipboard holds no picture. Fails with the reason when it is larger than a picture may be. */
  picture_from_clipboard: { args: Record<string, never>; result: PictureData | null };
  /** A picture file dropped on the window as a file:// address: read only when it is a regular PNG or JPEG file of at most 32 MB; fails with the reason otherwise. */
  picture_from_file: { args: { uri: string }; result: PictureData };
  /** The language the page's interface speaks now, for the host's own visible texts (the save dialog's buttons, the export's header, picture and history refusals). */
  'app:set_language': { args: { language: 'es' | 'en' }; result: null };
  /** Asks for the person's attention: the window's urgency hint, unless the window is the active one; the hint clears once the window is active. The page asks when its unread count grows. */
  'window:request_attention': { args: Record<string, never>; result: null };
  /** Called once the page starts: whether the run before left its start marker (it never drew a frame that lasted and did not close normally), and sets the marker for this run. Later calls in the same run give the same answer. */
  'start:begin': { args: Record<string, never>; result: StartState };
  /** Whether the page's frame is on screen now; a window that closes normally while it is clears the start marker. */
  'start:frame': { args: { on_screen: boolean }; result: null };
  /** The page's frame has been on screen long enough: the start marker is cleared. */
  'start:lasted': { args: Record<string, never>; result: null };
  /** Keeps one report of the page's (an uncaught error or unhandled rejection: what failed and where, never chat text, nicknames or passwords) in errors.log of the state folder: cut to 8 KiB, at most 20 a minute, the file held to 1 MiB by dropping its oldest half. True when kept. */
  'errors:report': { args: { report: string }; result: boolean };
}

/** Every event the host emits, with its payload. */
export interface BridgeEvents {
  'ws-message': WsMessagePayload;
  'ws-status': WsStatusPayload;
  'room-discovered': DiscoveredRoomPayload;
  'discovery-status': DiscoveryStatusPayload;
  'history-notice': HistoryNoticePayload;
  'desktop-do-not-disturb': DesktopDoNotDisturbPayload;
  'network-status': NetworkStatusPayload;
}

/** The kinds of refusal the host names on a refused command (the rejected Error's `kind`). */
export type RefusalKind = 'no_connection' | 'not_a_picture' | 'picture_too_large' | 'picture_too_many_pixels' | 'file_unreadable' | 'clipboard_unreadable' | 'no_proxy_user';
export const REFUSAL_KINDS: readonly RefusalKind[] = ['no_connection', 'not_a_picture', 'picture_too_large', 'picture_too_many_pixels', 'file_unreadable', 'clipboard_unreadable', 'no_proxy_user'];

export type BridgeCommand = keyof BridgeCommands;
export type BridgeEvent = keyof BridgeEvents;
export type CommandArgs<C extends BridgeCommand> = BridgeCommands[C]['args'];
export type CommandResult<C extends BridgeCommand> = BridgeCommands[C]['result'];
export type EventPayload<E extends BridgeEvent> = BridgeEvents[E];
