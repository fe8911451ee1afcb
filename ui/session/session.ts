// One room session per joined room: it opens the room's connection, logs in
// when the connection is up, turns connection reports into notices in the
// room and hands every received frame to dispatchPacket.
//
// Inside the desktop host the host owns the socket (connecting, keep-alive,
// reconnecting) and reports it through "ws-status" / "ws-message" events; the
// status here just follows those reports. In an ordinary browser the
// connection pool opens a WebSocket and this session watches it, pings it and
// reconnects it itself.
import {
  isHost as bridgeIsHost,
  listen as bridgeListen,
  type EventPayload,
  type Unlisten,
  type WsMessagePayload,
  type WsStatusPayload,
} from '../host/bridge';
import { connectionPoolStore } from '../state/connectionPoolStore';
import { holdWritesUntilTaskEnd } from '../state/heldWrites';
import { openChatroomsStore } from '../state/openChatroomsStore';
import { addNotice } from '../state/publicChatStore';
import { PacketBuilder } from '../state/packetBuilder';
import { roomStatusStore, type ConnectionStatus } from '../state/roomStatusStore';
import type { RoomRecord } from '../state/types';
import { dispatchPacket } from './sessionDispatch';

export const CONNECT_LATCH_MS = 1000;
export const RECONNECT_DELAY_MS = 2000;
export const PING_INTERVAL_MS = 30000;

export const NOTICES = {
  connecting: 'Connecting',
  loggingIn: 'Logging in',
  unableToConnect: 'Unable to connect',
  connectionLost: 'Connection lost',
  reconnecting: 'Connection lost, reconnecting...',
} as const;

type SessionEvent = 'ws-status' | 'ws-message';

/** What a session needs from its surroundings; tests may replace parts. */
export interface SessionEnvironment {
  isHost(): boolean;
  listen<E extends SessionEvent>(event: E, handler: (payload: EventPayload<E>) => void): Promise<Unlisten>;
  pageVisible(): boolean;
  /** Calls back whenever the page becomes visible; returns the unsubscribe. */
  onPageVisible(callback: () => void): () => void;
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

type Timer = ReturnType<typeof setTimeout>;

export class RoomSession {
  readonly id: string;
  readonly ip: string;
  readonly port: number;
  private statusValue: ConnectionStatus = -1;
  private hosted = false;
  private started = false;
  private stopped = false;
  private latched = false;
  private latchTimer: Timer | undefined;
  private reconnectTimer: Timer | undefined;
  private pingTimer: ReturnType<typeof setInterval> | undefined;
  private unlisteners: Unlisten[] = [];
  private cleanups: (() => void)[] = [];
  private socket: WebSocket | null = null;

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

  get url(): string {
    return `ws://${this.ip}:${this.port}`;
  }

  start(): void {
    if (this.started) return;
    this.started = true;
    this.hosted = this.env.isHost();
    if (this.hosted) {
      this.subscribe('ws-status', (p) => this.onHostStatus(p));
      this.subscribe('ws-message', (p) => this.onHostMessage(p));
      this.connect(-1);
      return;
    }
    this.cleanups.push(connectionPoolStore.subscribe((s) => this.watchSocket(s.pool[this.id])));
    this.cleanups.push(this.env.onPageVisible(() => this.onPageVisible()));
    if (this.env.pageVisible()) addNotice(this.id, NOTICES.connecting);
    this.connect(-1);
  }

  stop(): void {
    if (this.stopped) return;
    this.stopped = true;
    roomStatusStore.getState().clearRoomStatus({ id: this.id });
    for (const cleanup of this.cleanups.splice(0)) cleanup();
    this.watchSocket(undefined);
    connectionPoolStore.getState().closeConnection({ id: this.id });
    clearTimeout(this.latchTimer);
    clearTimeout(this.reconnectTimer);
    clearInterval(this.pingTimer);
    this.reconnectTimer = undefined;
    this.pingTimer = undefined;
    for (const unlisten of this.unlisteners.splice(0)) safely(unlisten);
  }

  /** Opens (or reopens) the room's connection, at most once per latch period. */
  connect(status: ConnectionStatus): void {
    if (this.stopped || this.latched) return;
    this.latched = true;
    const pool = connectionPoolStore.getState();
    pool.closeConnection({ id: this.id });
    pool.newConnection({ url: this.url, id: this.id });
    this.setStatus(status);
    this.latchTimer = setTimeout(() => {
      this.latched = false;
    }, CONNECT_LATCH_MS);
    if (!this.hosted && !connectionPoolStore.getState().pool[this.id]) {
      // The socket could not even be created (a malformed address): treat it
      // as a failed attempt so the retry rules apply.
      this.setStatus(2);
      this.setStatus(3);
    }
  }

  // ---- inside the host -------------------------------------------------

  private subscribe<E extends SessionEvent>(event: E, handler: (payload: EventPayload<E>) => void): void {
    this.env
      .listen(event, (payload) => {
        if (this.stopped) return;
        try {
          handler(payload);
        } catch (error) {
          console.error('[session] event handler failed', event, error);
        }
      })
      .then(
        (unlisten) => {
          // The session may have ended while the subscription was pending.
          if (this.stopped) safely(unlisten);
          else this.unlisteners.push(unlisten);
        },
        (error: unknown) => console.error('[session] could not subscribe to', event, error),
      );
  }

  private onHostStatus(payload: WsStatusPayload): void {
    if (!payload || payload.connection_id !== this.id) return;
    switch (payload.status) {
      case 'connecting':
        this.setStatus(-1);
        break;
      case 'connected':
        this.login();
        this.setStatus(1);
        break;
      case 'reconnecting': {
        const message = typeof payload.message === 'string' && payload.message !== '' ? payload.message : NOTICES.reconnecting;
        addNotice(this.id, message);
        this.setStatus(4);
        break;
      }
      case 'disconnected':
        this.setStatus(3);
        break;
      case 'error':
        addNotice(this.id, NOTICES.unableToConnect);
        this.setStatus(2);
        break;
    }
  }

  private onHostMessage(payload: WsMessagePayload): void {
    if (!payload || payload.connection_id !== this.id || typeof payload.data !== 'string') return;
    this.receive(payload.data);
  }

  // ---- shared --------------------------------------------------------------

  /** LOGIN is built from the preferences and fingerprint of this moment. */
  private login(): void {
    connectionPoolStore.getState().sendMessage({ id: this.id, packet: PacketBuilder.loginRoom() });
    addNotice(this.id, NOTICES.loggingIn);
  }

  private receive(frame: string): void {
    // Frames that were already on their way when the room was left (or
    // redirected) must not recreate its spaces.
    if (this.stopped || !openChatroomsStore.getState().openChatrooms.some((r) => r.id === this.id)) return;
    // Frames come in bursts (the host delivers its events in batches): the
    // lines of one burst reach the message list together.
    holdWritesUntilTaskEnd();
    dispatchPacket(this.id, frame);
  }

  private setStatus(next: ConnectionStatus): void {
    if (!this.stopped) roomStatusStore.getState().setRoomStatus({ id: this.id, status: next });
    if (this.hosted) {
      this.statusValue = next;
      return;
    }
    if (next === this.statusValue) return;
    this.statusValue = next;
    clearTimeout(this.reconnectTimer);
    this.reconnectTimer = undefined;
    if (next === 1) {
      if (this.pingTimer === undefined) {
        this.pingTimer = setInterval(() => {
          connectionPoolStore.getState().sendMessage({ id: this.id, packet: PacketBuilder.ping() });
        }, PING_INTERVAL_MS);
      }
    } else {
      clearInterval(this.pingTimer);
      this.pingTimer = undefined;
    }
    switch (next) {
      case -1:
        if (this.env.pageVisible()) addNotice(this.id, NOTICES.connecting);
        break;
      case 2:
        addNotice(this.id, NOTICES.unableToConnect);
        break;
      case 3:
        if (this.env.pageVisible() && this.reconnectTimer === undefined && !this.stopped) {
          addNotice(this.id, NOTICES.connectionLost);
          this.reconnectTimer = setTimeout(() => {
            this.reconnectTimer = undefined;
            this.connect(4);
          }, RECONNECT_DELAY_MS);
        }
        break;
    }
  }

  // ---- without the host ------------------------------------------------------

  private onPageVisible(): void {
    if (this.stopped || this.statusValue === 1 || this.latched) return;
    this.connect(4);
  }

  private readonly onSocketOpen = (event: Event) => {
    if (event.target !== this.socket) return;
    this.guard(() => {
      this.login();
      this.setStatus(1);
    });
  };

  private readonly onSocketError = (event: Event) => {
    if (event.target !== this.socket) return;
    this.guard(() => this.setStatus(2));
  };

  private readonly onSocketClose = (event: Event) => {
    if (event.target !== this.socket) return;
    this.guard(() => this.setStatus(3));
  };

  private readonly onSocketMessage = (event: MessageEvent) => {
    if (event.target !== this.socket || typeof event.data !== 'string') return;
    const frame = event.data;
    this.guard(() => {
      this.receive(frame);
      if (this.statusValue !== 1) this.setStatus(1);
    });
  };

  private guard(action: () => void): void {
    if (this.stopped) return;
    try {
      action();
    } catch (error) {
      console.error('[session] socket event failed', error);
    }
  }

  /** Follows the pool: detaches from a socket that left it, attaches to a new one. */
  private watchSocket(socket: WebSocket | undefined): void {
    const next = socket ?? null;
    if (next === this.socket) return;
    const previous = this.socket;
    if (previous) {
      previous.removeEventListener('open', this.onSocketOpen);
      previous.removeEventListener('error', this.onSocketError);
      previous.removeEventListener('close', this.onSocketClose);
      previous.removeEventListener('message', this.onSocketMessage);
    }
    this.socket = next;
    if (next && !this.stopped) {
      next.addEventListener('open', this.onSocketOpen);
      next.addEventListener('error', this.onSocketError);
      next.addEventListener('close', this.onSocketClose);
      next.addEventListener('message', this.onSocketMessage);
    }
  }
}

function safely(fn: () => void): void {
  try {
    fn();
  } catch {
    // unsubscribing must never break shutting down
  }
}
