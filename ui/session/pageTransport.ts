// A room connection without the host: a WebSocket of the page's own, which
// this transport opens, writes to, watches and closes; it pings the room
// while logged in and reconnects after a loss (when the page is visible
// again, if it was hidden).
import { PacketBuilder } from '../state/profile/packetBuilder';
import { CONNECTED, DISCONNECTED, FAILED, RECONNECTING, type ConnectionStatus } from '../state/rooms/connectionStatus';
import { NO_CONNECTION, NOTICES, type RoomTransport, type SendRefusal, type SessionLink } from './transport';

const RECONNECT_DELAY_MS = 2000;
const PING_INTERVAL_MS = 30000;

/** Whether the page is shown, and a way to hear when it is shown again. */
export interface PageVisibility {
  pageVisible(): boolean;
  /** Calls back whenever the page becomes visible; returns the unsubscribe. */
  onPageVisible(callback: () => void): () => void;
}

type Timer = ReturnType<typeof setTimeout>;

// readyState values, spelled out so nothing depends on a global WebSocket class.
const SOCKET_CONNECTING = 0;
const SOCKET_OPEN = 1;

function closeSocket(socket: WebSocket): void {
  try {
    if (socket.readyState === SOCKET_CONNECTING || socket.readyState === SOCKET_OPEN) socket.close();
  } catch {
    // closing a socket that is already going away is fine
  }
}

export class PageTransport implements RoomTransport {
  private reconnectTimer: Timer | undefined;
  private pingTimer: ReturnType<typeof setInterval> | undefined;
  private cleanups: (() => void)[] = [];
  private socket: WebSocket | null = null;

  constructor(
    private readonly link: SessionLink,
    private readonly page: PageVisibility,
    private readonly latched: () => boolean,
  ) {}

  start(): void {
    this.cleanups.push(this.page.onPageVisible(() => this.onPageVisible()));
    if (this.page.pageVisible()) this.link.notice(NOTICES.connecting);
  }

  open(url: string): void {
    this.close();
    let socket: WebSocket;
    try {
      socket = new WebSocket(url);
    } catch (error) {
      console.error('[session] could not open', url, error);
      return;
    }
    this.watchSocket(socket);
  }

  send(packet: string, refused: (refusal: SendRefusal) => void): void {
    const socket = this.socket;
    if (!socket || socket.readyState !== SOCKET_OPEN) {
      refused(NO_CONNECTION);
      return;
    }
    try {
      socket.send(packet);
    } catch (error) {
      // the socket also reports the failure through its own events
      refused({ kind: null, reason: `Error enviando mensaje: ${error instanceof Error ? error.message : String(error)}` });
    }
  }

  close(): void {
    const socket = this.socket;
    this.watchSocket(undefined);
    if (socket) closeSocket(socket);
  }

  opening(status: ConnectionStatus): void {
    this.setStatus(status);
    if (!this.socket) {
      // The socket could not even be created (a malformed address): treat it
      // as a failed attempt so the retry rules apply.
      this.setStatus(FAILED);
      this.setStatus(DISCONNECTED);
    }
  }

  replacing(): void {
    // The old socket's close is no loss of this room.
    this.close();
  }

  stop(): void {
    for (const cleanup of this.cleanups.splice(0)) cleanup();
    this.close();
    clearTimeout(this.reconnectTimer);
    clearInterval(this.pingTimer);
    this.reconnectTimer = undefined;
    this.pingTimer = undefined;
  }

  private setStatus(next: ConnectionStatus): void {
    const previous = this.link.status;
    this.link.record(next);
    if (next === previous) return;
    clearTimeout(this.reconnectTimer);
    this.reconnectTimer = undefined;
    if (next === 1) {
      if (this.pingTimer === undefined) {
        this.pingTimer = setInterval(() => {
          this.send(PacketBuilder.ping(), (reason) => console.debug('[session] ping not sent:', reason));
        }, PING_INTERVAL_MS);
      }
    } else {
      clearInterval(this.pingTimer);
      this.pingTimer = undefined;
    }
    switch (next) {
      case -1:
        if (this.page.pageVisible()) this.link.notice(NOTICES.connecting);
        break;
      case 2:
        this.link.notice(NOTICES.unableToConnect);
        break;
      case 3:
        if (this.page.pageVisible() && this.reconnectTimer === undefined && !this.link.stopped) {
          this.link.notice(NOTICES.connectionLost);
          this.reconnectTimer = setTimeout(() => {
            this.reconnectTimer = undefined;
            this.link.reconnect(RECONNECTING);
          }, RECONNECT_DELAY_MS);
        }
        break;
    }
  }

  private onPageVisible(): void {
    if (this.link.stopped || this.link.status === CONNECTED || this.latched()) return;
    this.link.reconnect(RECONNECTING);
  }

  private readonly onSocketOpen = (event: Event) => {
    if (event.target !== this.socket) return;
    this.guard(() => {
      this.link.login();
      this.setStatus(CONNECTED);
    });
  };

  private readonly onSocketError = (event: Event) => {
    if (event.target !== this.socket) return;
    this.guard(() => this.setStatus(FAILED));
  };

  private readonly onSocketClose = (event: Event) => {
    if (event.target !== this.socket) return;
    this.guard(() => this.setStatus(DISCONNECTED));
  };

  private readonly onSocketMessage = (event: MessageEvent) => {
    if (event.target !== this.socket || typeof event.data !== 'string') return;
    const frame = event.data;
    this.guard(() => {
      this.link.receive(frame);
      if (this.link.status !== CONNECTED) this.setStatus(CONNECTED);
    });
  };

  private guard(action: () => void): void {
    if (this.link.stopped) return;
    try {
      action();
    } catch (error) {
      console.error('[session] socket event failed', error);
    }
  }

  /** Detaches from the socket followed until now and attaches to `socket`. */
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
    if (next && !this.link.stopped) {
      next.addEventListener('open', this.onSocketOpen);
      next.addEventListener('error', this.onSocketError);
      next.addEventListener('close', this.onSocketClose);
      next.addEventListener('message', this.onSocketMessage);
    }
  }
}
