// A room connection inside the desktop host: the host connects, keeps the
// socket alive and reconnects it, and reports through "ws-status" and
// "ws-message" events; the session's status just follows those reports.
// Opening, writing and closing are the host's ws_connect, ws_send and
// ws_disconnect commands.
import { invoke, refusalKind, type EventPayload, type Unlisten, type WsMessagePayload, type WsStatusPayload } from '../host/bridge';
import { guardListener } from '../state/guardedStores';
import { CONNECTED, CONNECTING, DISCONNECTED, FAILED, RECONNECTING, type ConnectionStatus } from '../state/rooms/connectionStatus';
import { NO_CONNECTION, NOTICES, type RoomTransport, type SendRefusal, type SessionLink } from './transport';

export type HostEvent = 'ws-status' | 'ws-message';

/** The host's text for a failure of the proxy, which the room shows as it is. */
export function proxyFailure(message: unknown): string | null {
  return typeof message === 'string' && message.startsWith('Proxy: ') && message.length <= 200 ? message : null;
}

export type ListenToHost = <E extends HostEvent>(event: E, handler: (payload: EventPayload<E>) => void) => Promise<Unlisten>;

export class HostTransport implements RoomTransport {
  private unlisteners: Unlisten[] = [];
  private ended = false;
  /** "disconnected" reports of sockets the session replaced, still to come. */
  private replacedSockets = 0;

  constructor(
    private readonly link: SessionLink,
    private readonly listen: ListenToHost,
  ) {}

  start(): void {
    this.subscribe('ws-status', (p) => this.onStatus(p));
    this.subscribe('ws-message', (p) => this.onMessage(p));
  }

  open(url: string): void {
    invoke('ws_connect', { connectionId: this.link.id, url }).catch((error: unknown) => {
      console.error('[session] ws_connect failed', error);
    });
  }

  send(packet: string, refused: (refusal: SendRefusal) => void): void {
    invoke('ws_send', { connectionId: this.link.id, message: packet }).catch((error: unknown) => {
      if (refusalKind(error) === 'no_connection') refused(NO_CONNECTION);
      else refused({ kind: null, reason: error instanceof Error ? error.message : String(error) });
    });
  }

  close(): void {
    invoke('ws_disconnect', { connectionId: this.link.id }).catch(() => {});
  }

  opening(status: ConnectionStatus): void {
    this.link.record(status);
  }

  replacing(): void {
    this.replacedSockets += 1;
  }

  stop(): void {
    this.ended = true;
    for (const unlisten of this.unlisteners.splice(0)) safely(unlisten);
  }

  private subscribe<E extends HostEvent>(event: E, handler: (payload: EventPayload<E>) => void): void {
    const guarded = guardListener(handler, `a room session's "${event}" handler`);
    this.listen(event, (payload) => {
      if (this.ended || this.link.stopped) return;
      guarded(payload);
    }).then(
      (unlisten) => {
        // The session may have ended while the subscription was pending.
        if (this.ended) safely(unlisten);
        else this.unlisteners.push(unlisten);
      },
      (error: unknown) => console.error('[session] could not subscribe to', event, error),
    );
  }

  private onStatus(payload: WsStatusPayload): void {
    if (!payload || payload.connection_id !== this.link.id) return;
    switch (payload.status) {
      case 'connecting':
        this.link.record(CONNECTING);
        break;
      case 'connected':
        this.link.login();
        this.link.record(CONNECTED);
        break;
      case 'reconnecting': {
        const message = typeof payload.message === 'string' && payload.message !== '' ? payload.message : NOTICES.reconnecting;
        this.link.notice(message);
        this.link.record(RECONNECTING);
        break;
      }
      case 'disconnected':
        // The socket replaced by a new login says goodbye after (or while) the new one opens.
        if (this.replacedSockets > 0) {
          this.replacedSockets -= 1;
          break;
        }
        this.link.record(DISCONNECTED);
        break;
      case 'error':
        // An open connection that fails was lost; an attempt that fails never
        // connected. A proxy's failure says which ("Proxy: conexión rechazada"); others stay generic.
        if (this.link.status === CONNECTED) this.link.notice(NOTICES.connectionLost);
        else this.link.notice(proxyFailure(payload.message) ?? NOTICES.unableToConnect);
        this.link.record(FAILED);
        break;
    }
  }

  private onMessage(payload: WsMessagePayload): void {
    if (!payload || payload.connection_id !== this.link.id || typeof payload.data !== 'string') return;
    this.link.receive(payload.data);
  }
}

function safely(fn: () => void): void {
  try {
    fn();
  } catch {
    // unsubscribing must never break shutting down
  }
}
