// One room session per joined room: it opens the room's connection, logs in
// when the connection is up, turns connection reports into notices in the
// room and hands every received frame to dispatchPacket.
//
// The connection itself is one of two transports, chosen when the session
// starts, which open, write to and close it: inside the desktop host the
// host owns the socket and reports on it (hostTransport.ts); in an ordinary
// browser the page opens a WebSocket of its own and watches, pings and
// reconnects it (pageTransport.ts). The transport is the room's connection
// for everyone else too (roomConnections.ts).
import { isHost as bridgeIsHost, listen as bridgeListen } from '../host/bridge';
import { holdWritesUntilTaskEnd } from '../state/lines/heldWrites';
import { loginNamesStore } from '../state/rooms/loginNames';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { addNotice } from '../state/lines/publicChatStore';
import { PacketBuilder } from '../state/profile/packetBuilder';
import { preferences } from '../state/profile/preferences';
import { armRoomPassword, disarmRoomPassword } from './roomPasswords';
import { CONNECTING, RECONNECTING, roomStatusStore, type ConnectionStatus } from '../state/rooms/connectionStatus';
import type { RoomRecord } from '../state/types';
import { HostTransport, type ListenToHost } from './hostTransport';
import { PageTransport, type PageVisibility } from './pageTransport';
import { attachConnection, detachConnection } from './roomConnections';
import { dispatchPacket } from './sessionDispatch';
import { NOTICES, type RoomTransport, type SessionLink } from './transport';

const CONNECT_LATCH_MS = 1000;

/** Said in a logged-in room when a new nickname makes it log in again. */
export const loggingInAgainNotice = (name: string) => `Logging in again as ${name}`;

/** What a session needs from its surroundings; tests may replace parts. */
export interface SessionEnvironment extends PageVisibility {
  isHost(): boolean;
  listen: ListenToHost;
}

export const browserEnvironment: SessionEnvironment = {
  isHost: bridgeIsHost,
  listen: bridgeListen,
  pageVisible: () => typeof document === 'undefined' || document.visibilityState !== 'hidden',
  onPageVisible: (callback) => {
    if (typeof document === 'undefined') return () => {};
    const handler = () => {
      if (document.visibilityState !== 'hidden') callback();
    };
    document.addEventListener('visibilitychange', handler);
    return () => document.removeEventListener('visibilitychange', handler);
  },
};

export class RoomSession implements SessionLink {
  readonly id: string;
  readonly ip: string;
  readonly port: number;
  private statusValue: ConnectionStatus = CONNECTING;
  private started = false;
  private stoppedValue = false;
  private latched = false;
  private latchTimer: ReturnType<typeof setTimeout> | undefined;
  private transport: RoomTransport | null = null;
  /** The nickname of the last LOGIN sent on this room's connection. */
  private loginName: string | null = null;
  /** The next LOGIN follows "Logging in again as …", which already said it. */
  private quietLogin = false;

  constructor(
    room: Pick<RoomRecord, 'id' | 'ip' | 'port'>,
    private readonly env: SessionEnvironment = browserEnvironment,
  ) {
    this.id = room.id;
    this.ip = room.ip;
    this.port = room.port;
  }

  get status(): ConnectionStatus {
    return this.statusValue;
  }

  get stopped(): boolean {
    return this.stoppedValue;
  }

  get url(): string {
    return `ws://${this.ip}:${this.port}`;
  }

  start(): void {
    if (this.started) return;
    this.started = true;
    this.transport = this.env.isHost() ? new HostTransport(this, this.env.listen) : new PageTransport(this, this.env, () => this.latched);
    attachConnection(this.id, this.transport);
    this.transport.start();
    this.connect(CONNECTING);
  }

  stop(): void {
    if (this.stoppedValue) return;
    this.stoppedValue = true;
    roomStatusStore.getState().clearRoomStatus({ id: this.id });
    loginNamesStore.getState().forgetLoginName({ id: this.id });
    disarmRoomPassword(this.id);
    if (this.transport) {
      this.transport.stop();
      this.transport.close();
      detachConnection(this.id, this.transport);
    }
    clearTimeout(this.latchTimer);
  }

  /** Opens the connection again now, whatever its state (new connection settings). */
  reopen(): void {
    if (this.stoppedValue) return;
    clearTimeout(this.latchTimer);
    this.latched = false;
    if (this.env.pageVisible()) addNotice(this.id, NOTICES.connecting);
    this.connect(CONNECTING);
  }

  /**
   * The nickname changed: a room that is logged in under another name logs
   * in again under `name`, through one new connection (a room knows a
   * client by the name of its LOGIN). A room still connecting logs in with
   * the new name anyway.
   */
  relogin(name: string): void {
    if (this.stoppedValue || this.statusValue !== 1 || this.loginName === null || this.loginName === name) return;
    addNotice(this.id, loggingInAgainNotice(name));
    this.quietLogin = true;
    this.transport?.replacing();
    // Not held back by the latch: this is one deliberate reconnect, not a retry.
    clearTimeout(this.latchTimer);
    this.latched = false;
    this.connect(RECONNECTING);
  }

  /** Opens (or reopens) the room's connection, at most once per latch period. */
  connect(status: ConnectionStatus): void {
    if (this.stoppedValue || this.latched) return;
    this.latched = true;
    this.transport?.close();
    this.transport?.open(this.url);
    this.latchTimer = setTimeout(() => {
      this.latched = false;
    }, CONNECT_LATCH_MS);
    this.transport?.opening(status);
  }

  // ---- what the transports call ----------------------------------------------

  record(status: ConnectionStatus): void {
    if (!this.stoppedValue) roomStatusStore.getState().setRoomStatus({ id: this.id, status });
    this.statusValue = status;
  }

  notice(text: string): void {
    addNotice(this.id, text);
  }

  /** LOGIN is built from the preferences and fingerprint of this moment. */
  login(): void {
    const name = preferences.getState().username;
    this.transport?.send(PacketBuilder.loginRoom(), (reason) => console.debug('[session] LOGIN not sent:', reason));
    // The room's own password follows once this connection's LOGIN is acknowledged.
    armRoomPassword(this.id);
    this.loginName = name;
    loginNamesStore.getState().setLoginName({ id: this.id, name });
    if (this.quietLogin) this.quietLogin = false;
    else addNotice(this.id, NOTICES.loggingIn);
  }

  receive(frame: string): void {
    // Frames that were already on their way when the room was left (or
    // redirected) must not recreate its spaces.
    if (this.stoppedValue || !openChatroomsStore.getState().openChatrooms.some((r) => r.id === this.id)) return;
    // Frames come in bursts (the host delivers its events in batches): the
    // lines of one burst reach the message list together.
    holdWritesUntilTaskEnd();
    dispatchPacket(this.id, frame);
  }

  reconnect(status: ConnectionStatus): void {
    this.connect(status);
  }
}
