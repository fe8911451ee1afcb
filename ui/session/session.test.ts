// The session's status machine, inside the host (a recording stand-in for the
// host bridge) and without it (a stand-in browser socket), with fake timers.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { roomsWithConnection } from './roomConnections';
import { encode } from '../state/profile/identity';
import { loginNamesStore, ownNameIn } from '../state/rooms/loginNames';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { publicChatStore } from '../state/lines/publicChatStore';
import { roomStatusStore } from '../state/rooms/connectionStatus';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import { usersStore } from '../state/users/usersStore';
import { browserEnvironment, RoomSession, type SessionEnvironment } from './session';
import { RoomSessionManager } from './sessionManager';

const ROOM = { id: '127.0.0.1:5000', name: 'Lobby', ip: '127.0.0.1', port: 5000 };
const texts = () => (publicChatStore.getState().messages[ROOM.id] ?? []).map((m) => m.text);

/** Records commands and lets the test emit events, like the desktop host would. */
class FakeHost implements HostBridge {
  calls: { command: string; args: Record<string, unknown> }[] = [];
  handlers = new Map<string, Set<(payload: unknown) => void>>();
  pendingListens: (() => void)[] = [];
  holdListens = false;
  unlistened = 0;

  invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    this.calls.push({ command, args });
    return Promise.resolve(null as T);
  }

  listen<T>(event: string, handler: (payload: T) => void): Promise<() => void> {
    const subscribe = () => {
      const set = this.handlers.get(event) ?? new Set();
      set.add(handler as (payload: unknown) => void);
      this.handlers.set(event, set);
      return () => {
        this.unlistened++;
        set.delete(handler as (payload: unknown) => void);
      };
    };
    if (!this.holdListens) return Promise.resolve(subscribe());
    return new Promise((resolve) => this.pendingListens.push(() => resolve(subscribe())));
  }

  emit(event: string, payload: unknown): void {
    for (const handler of this.handlers.get(event) ?? []) handler(payload);
  }

  status(status: string, message: string | null = null, id = ROOM.id): void {
    this.emit('ws-status', { connection_id: id, status, message });
  }

  commands(): string[] {
    return this.calls.map((c) => `${c.command} ${String(c.args.connectionId ?? '')}`);
  }

  sent(): string[] {
    return this.calls.filter((c) => c.command === 'ws_send').map((c) => String(c.args.message));
  }
}

let host: FakeHost;

beforeEach(() => {
  vi.useFakeTimers();
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'ana', guid: 'G'.repeat(32), isFirstTime: false });
  joinChatroom(ROOM);
});

afterEach(() => {
  delete window.velmora;
  vi.useRealTimers();
});

describe('inside the host', () => {
  let session: RoomSession;

  beforeEach(async () => {
    host = new FakeHost();
    window.velmora = host;
    session = new RoomSession(ROOM);
    session.start();
    await vi.advanceTimersByTimeAsync(0);
  });

  afterEach(() => session.stop());

  it('starts by closing any old connection and connecting to ws://address:port', () => {
    expect(host.calls.slice(0, 2)).toEqual([
      { command: 'ws_disconnect', args: { connectionId: ROOM.id } },
      { command: 'ws_connect', args: { connectionId: ROOM.id, url: 'ws://127.0.0.1:5000' } },
    ]);
    expect(texts()).toEqual([]); // no "Connecting" notice inside the host
    expect(session.status).toBe(-1);
  });

  it('"connected" sends LOGIN before the "Logging in" notice, built from the preferences of that moment', () => {
    const sentWhenNoticed: number[] = [];
    const unsubscribe = publicChatStore.subscribe(() => sentWhenNoticed.push(host.sent().length));
    host.status('connected');
    unsubscribe();
    expect(sentWhenNoticed).toEqual([1]);
    expect(host.sent()[0]).toMatch(/^LOGIN:4,32,3,/);
    expect(texts()).toEqual(['Logging in']);
    expect(session.status).toBe(1);

    preferences.setState({ username: 'renamed' });
    host.status('disconnected');
    host.status('connecting');
    host.status('connected');
    expect(host.sent()[1]).toContain('renamed');
  });

  it.each([
    ['connected', 'reconnecting', 'Reintentando en 10s', ['Reintentando en 10s'], 4],
    ['connected', 'reconnecting', null, ['Connection lost, reconnecting...'], 4],
    ['connected', 'reconnecting', '', ['Connection lost, reconnecting...'], 4],
    ['connected', 'reconnecting', 'No network: reconnecting when it is back', ['No network: reconnecting when it is back'], 4],
    // An open connection that fails was lost, whatever the host's text.
    ['connected', 'error', 'The socket was closed due to a timeout', ['Connection lost'], 2],
    ['connected', 'error', 'Proxy: conexión rechazada', ['Connection lost'], 2],
    // An attempt that fails never connected.
    ['connecting', 'error', 'Connection refused', ['Unable to connect'], 2],
    ['connecting', 'error', 'Proxy: conexión rechazada', ['Proxy: conexión rechazada'], 2],
    ['connecting', 'error', `Proxy: ${'x'.repeat(300)}`, ['Unable to connect'], 2],
    ['connected', 'disconnected', null, [], 3],
    ['connected', 'connecting', null, [], -1],
  ] as const)('after "%s", "%s" with message %j shows %j and sets status %d', (before, status, message, notices, value) => {
    host.status(before);
    const earlier = texts().length;
    host.status(status, message);
    expect(texts().slice(earlier)).toEqual(notices);
    expect(session.status).toBe(value);
    expect(roomStatusStore.getState().status[ROOM.id]).toBe(value);
  });

  it('a connection lost and opened again says so once, then logs in; a failed retry says it could not connect', () => {
    host.status('connected');
    host.status('error', 'The socket was closed due to a timeout');
    host.status('disconnected');
    host.status('reconnecting', 'Reintentando en 10s');
    host.status('connecting');
    host.status('error', 'Connection refused');
    host.status('reconnecting', 'Reintentando en 15s');
    host.status('connecting');
    host.status('connected');
    expect(texts()).toEqual(['Logging in', 'Connection lost', 'Reintentando en 10s', 'Unable to connect', 'Reintentando en 15s', 'Logging in']);
  });

  it('events of another room leave this one unchanged', () => {
    host.status('connected', null, 'other:1');
    host.emit('ws-message', { connection_id: 'other:1', data: 'ACK:' });
    expect(texts()).toEqual([]);
    expect(host.sent()).toEqual([]);
    expect(session.status).toBe(-1);
  });

  it('every ws-message goes to the dispatch table, in order', () => {
    for (const data of ['ACK:', 'USERLIST:3,1:bob0', 'USERLIST:3,1:eva1', 'USERLIST_END:', 'not a packet']) {
      host.emit('ws-message', { connection_id: ROOM.id, data });
    }
    expect(usersStore.getState().users[ROOM.id].map((u) => u.username)).toEqual(['bob', 'eva']);
    expect(texts()).toEqual(['Successful, loading info', 'Ready']);
  });

  it('a batch of events from the host reaches the room lists with one notification per store', async () => {
    const seen = { messages: 0, users: 0 };
    const stopMessages = publicChatStore.subscribe(() => seen.messages++);
    const stopUsers = usersStore.subscribe(() => seen.users++);
    // The host delivers a batch in one task: every event, then the microtasks.
    for (const data of ['PUBLIC:3,4:bobhola', 'JOIN:3,1:eva0', 'PUBLIC:3,5:evabuena', 'PART:3:bob', 'EMOTE:3,5:evabaila']) {
      host.emit('ws-message', { connection_id: ROOM.id, data });
    }
    expect(seen).toEqual({ messages: 0, users: 0 });
    await Promise.resolve();
    stopMessages();
    stopUsers();
    expect(seen).toEqual({ messages: 1, users: 1 });
    expect(texts()).toEqual(['hola', 'eva has joined', 'buena', 'bob has parted', 'eva baila']);
    expect(usersStore.getState().users[ROOM.id].map((u) => u.username)).toEqual(['eva']);
  });

  it('a second connect within 1000 ms opens nothing; after the latch clears it does', async () => {
    const connects = () => host.calls.filter((c) => c.command === 'ws_connect').length;
    session.connect(4);
    expect(connects()).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    session.connect(4);
    expect(connects()).toBe(2);
    expect(session.status).toBe(4);
  });

  it('sends no keep-alive of its own', async () => {
    host.status('connected');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(host.sent()).toHaveLength(1);
  });

  it('ending the session disconnects and unsubscribes', () => {
    host.status('connected');
    expect(roomStatusStore.getState().status[ROOM.id]).toBe(1);
    session.stop();
    // A room without a session is not connected for the screens either.
    expect(roomStatusStore.getState().status).toEqual({});
    expect(host.commands().at(-1)).toBe(`ws_disconnect ${ROOM.id}`);
    expect(host.unlistened).toBe(2);
    host.status('connected');
    expect(host.sent()).toHaveLength(1); // only the LOGIN from before
  });
});

describe('subscriptions that complete after the session ended', () => {
  it('are cancelled as soon as they complete', async () => {
    host = new FakeHost();
    host.holdListens = true;
    window.velmora = host;
    const session = new RoomSession(ROOM);
    session.start();
    session.stop();
    for (const release of host.pendingListens) release();
    await vi.advanceTimersByTimeAsync(0);
    expect(host.unlistened).toBe(2);
    expect([...host.handlers.values()].every((s) => s.size === 0)).toBe(true);
  });
});

/** Just enough of a browser WebSocket for the session: events and a send log. */
class FakeSocket extends EventTarget {
  static all: FakeSocket[] = [];
  readyState = 0;
  sent: string[] = [];
  constructor(readonly url: string) {
    super();
    FakeSocket.all.push(this);
  }
  send(text: string) {
    this.sent.push(text);
  }
  close() {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.dispatchEvent(new Event('close'));
  }
  open() {
    this.readyState = 1;
    this.dispatchEvent(new Event('open'));
  }
  fail() {
    this.dispatchEvent(new Event('error'));
    this.close();
  }
  frame(data: string) {
    this.dispatchEvent(new MessageEvent('message', { data }));
  }
}

describe('without the host', () => {
  let visible: boolean;
  let onVisible: (() => void) | null;
  let session: RoomSession;
  const env: SessionEnvironment = {
    ...browserEnvironment,
    isHost: () => false,
    pageVisible: () => visible,
    onPageVisible: (cb) => {
      onVisible = cb;
      return () => {
        onVisible = null;
      };
    },
  };
  const latest = () => FakeSocket.all.at(-1)!;

  beforeEach(() => {
    FakeSocket.all = [];
    vi.stubGlobal('WebSocket', FakeSocket);
    visible = true;
    onVisible = null;
  });

  afterEach(() => {
    session?.stop();
    vi.unstubAllGlobals();
  });

  function startSession() {
    session = new RoomSession(ROOM, env);
    session.start();
  }

  it('shows "Connecting" once, logs in on open and pings every 30 s while logged in', async () => {
    startSession();
    expect(texts()).toEqual(['Connecting']);
    expect(latest().url).toBe('ws://127.0.0.1:5000');
    latest().open();
    expect(latest().sent[0]).toMatch(/^LOGIN:/);
    expect(texts()).toEqual(['Connecting', 'Logging in']);
    await vi.advanceTimersByTimeAsync(90_000);
    expect(latest().sent.slice(1)).toEqual(['PING:', 'PING:', 'PING:']);
  });

  it('a refused connection says so and retries every 2 s while the page is visible', async () => {
    startSession();
    latest().fail();
    expect(texts()).toEqual(['Connecting', 'Unable to connect', 'Connection lost']);
    expect(session.status).toBe(3);
    await vi.advanceTimersByTimeAsync(1999);
    expect(FakeSocket.all).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(FakeSocket.all).toHaveLength(2);
    expect(session.status).toBe(4);
    latest().open();
    expect(session.status).toBe(1);
    expect(FakeSocket.all[0].sent).toEqual([]);
  });

  it('on a hidden page a lost connection waits; becoming visible reconnects', async () => {
    startSession();
    latest().open();
    visible = false;
    latest().close();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(FakeSocket.all).toHaveLength(1);
    expect(texts()).not.toContain('Connection lost');
    visible = true;
    onVisible?.();
    expect(FakeSocket.all).toHaveLength(2);
    expect(session.status).toBe(4);
  });

  it('a frame marks the session logged in and reaches the stores; old sockets are ignored', async () => {
    startSession();
    const first = latest();
    first.fail();
    await vi.advanceTimersByTimeAsync(2000);
    const second = latest();
    first.frame('NOSUCH:5:stale');
    second.frame('NOSUCH:5:fresh');
    expect(session.status).toBe(1);
    expect(texts().at(-1)).toBe('fresh');
    expect(texts()).not.toContain('stale');
  });

  it('a nickname change reconnects at once, even within the latch, and logs in under the new name', async () => {
    startSession();
    latest().open();
    session.relogin('bob');
    expect(FakeSocket.all).toHaveLength(2);
    expect(texts()).toEqual(['Connecting', 'Logging in', 'Logging in again as bob']);
    preferences.setState({ username: 'bob' });
    FakeSocket.all[0].close();
    latest().open();
    expect(latest().sent[0]).toMatch(/^LOGIN:.*bob/);
    expect(session.status).toBe(1);
    expect(texts().filter((t) => t === 'Logging in')).toHaveLength(1);
  });

  it('a socket that cannot be created counts as a failed attempt', async () => {
    vi.stubGlobal(
      'WebSocket',
      class {
        constructor() {
          throw new SyntaxError('bad url');
        }
      },
    );
    vi.spyOn(console, 'error').mockImplementation(() => {});
    startSession();
    expect(texts()).toEqual(['Connecting', 'Unable to connect', 'Connection lost']);
    expect(session.status).toBe(3);
  });

  it('ending the session closes its socket and stops retrying', async () => {
    startSession();
    latest().fail();
    session.stop();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(FakeSocket.all).toHaveLength(1);
    expect(roomsWithConnection()).toEqual([]);
  });
});

describe('the session manager', () => {
  beforeEach(() => {
    host = new FakeHost();
    window.velmora = host;
  });

  it('keeps one session per joined room and ends it when the room is left', async () => {
    const manager = new RoomSessionManager();
    manager.start();
    joinChatroom({ id: '127.0.0.1:6000', name: 'B', ip: '127.0.0.1', port: 6000 });
    joinChatroom(ROOM); // already open: no second session
    await vi.advanceTimersByTimeAsync(0);
    expect(host.commands().filter((c) => c.startsWith('ws_connect'))).toEqual([`ws_connect ${ROOM.id}`, 'ws_connect 127.0.0.1:6000']);
    leaveChatroom(ROOM.id);
    await vi.advanceTimersByTimeAsync(0);
    expect(host.commands().at(-1)).toBe(`ws_disconnect ${ROOM.id}`);
    expect(manager.session(ROOM.id)).toBeUndefined();
    expect(manager.session('127.0.0.1:6000')).toBeDefined();
    manager.dispose();
    expect(host.commands().at(-1)).toBe('ws_disconnect 127.0.0.1:6000');
  });

  it('a room left by the bare store actions still loses its unfinished transfers', async () => {
    const manager = new RoomSessionManager();
    manager.start();
    await vi.advanceTimersByTimeAsync(0);
    publicChatStore.getState().setAudioHead({ id: ROOM.id, sender: 'bob', total: 3 });
    openChatroomsStore.getState().closeChatroom(ROOM.id);
    await vi.advanceTimersByTimeAsync(0);
    expect(publicChatStore.getState().audios).toEqual({});
    manager.dispose();
  });

  describe('a nickname change', () => {
    const B = { id: '127.0.0.1:6000', name: 'B', ip: '127.0.0.1', port: 6000 };
    const C = { id: '127.0.0.1:7000', name: 'C', ip: '127.0.0.1', port: 7000 };
    const logins = (id: string) =>
      host.calls
        .filter((c) => c.command === 'ws_send' && c.args.connectionId === id && String(c.args.message).startsWith('LOGIN:'))
        .map((c) => String(c.args.message));
    const connects = (id: string) => host.commands().filter((c) => c === `ws_connect ${id}`).length;
    const notices = (id: string) => (publicChatStore.getState().messages[id] ?? []).map((m) => m.text);
    let manager: RoomSessionManager;

    beforeEach(async () => {
      manager = new RoomSessionManager();
      manager.start();
      joinChatroom(B);
      joinChatroom(C);
      await vi.advanceTimersByTimeAsync(0);
      host.status('connected', null, ROOM.id);
      host.status('connected', null, B.id);
      // C is still connecting.
    });

    afterEach(() => manager.dispose());

    it('makes each logged-in room log in again once, under the new name, through one new connection', async () => {
      expect(ownNameIn(ROOM.id)).toBe('ana');
      preferences.getState().setPreference({ key: 'username', value: 'bob' });
      preferences.getState().setPreference({ key: 'userId', value: encode('bob') });
      await vi.advanceTimersByTimeAsync(0);
      for (const id of [ROOM.id, B.id]) {
        expect(notices(id).at(-1)).toBe('Logging in again as bob');
        expect(connects(id)).toBe(2);
      }
      // Until the room has logged in again it knows the old name.
      expect(ownNameIn(ROOM.id)).toBe('ana');

      // ROOM: the replaced socket's goodbye comes first; B: after the new one opened.
      host.status('disconnected', null, ROOM.id);
      host.status('connecting', null, ROOM.id);
      host.status('connected', null, ROOM.id);
      host.status('connecting', null, B.id);
      host.status('connected', null, B.id);
      host.status('disconnected', null, B.id);
      for (const id of [ROOM.id, B.id]) {
        expect(logins(id)).toHaveLength(2);
        expect(logins(id)[1]).toContain('bob');
        expect(notices(id).filter((t) => t === 'Logging in')).toHaveLength(1);
        expect(roomStatusStore.getState().status[id]).toBe(1);
        expect(ownNameIn(id)).toBe('bob');
      }
      // The room that was still connecting is not reconnected: it logs in under the new name.
      expect(connects(C.id)).toBe(1);
      expect(notices(C.id)).not.toContain('Logging in again as bob');
      host.status('connected', null, C.id);
      expect(logins(C.id)).toHaveLength(1);
      expect(logins(C.id)[0]).toContain('bob');
      // A later real loss is reported again.
      host.status('disconnected', null, ROOM.id);
      expect(roomStatusStore.getState().status[ROOM.id]).toBe(3);
    });

    it('a second change before the room is back adds no reconnect; the LOGIN carries the latest name', async () => {
      preferences.getState().setPreference({ key: 'username', value: 'bob' });
      preferences.getState().setPreference({ key: 'username', value: 'carla' });
      await vi.advanceTimersByTimeAsync(0);
      expect(connects(ROOM.id)).toBe(2);
      host.status('connected', null, ROOM.id);
      expect(logins(ROOM.id).at(-1)).toContain('carla');
      expect(logins(ROOM.id).at(-1)).not.toContain('bob');
    });

    it('setting the name the room already knows changes nothing', async () => {
      preferences.getState().setPreference({ key: 'avatar', value: 'data:image/png;base64,AA' });
      preferences.getState().setPreference({ key: 'username', value: 'ana' });
      await vi.advanceTimersByTimeAsync(0);
      expect(connects(ROOM.id)).toBe(1);
      expect(notices(ROOM.id)).toEqual(['Logging in']);
    });

    it('leaving a room forgets the name it knew', async () => {
      expect(loginNamesStore.getState().names[B.id]).toBe('ana');
      leaveChatroom(B.id);
      await vi.advanceTimersByTimeAsync(0);
      expect(loginNamesStore.getState().names[B.id]).toBeUndefined();
    });
  });

  it('frames still arriving for a room that was left do not recreate its spaces', async () => {
    const manager = new RoomSessionManager();
    manager.start();
    await vi.advanceTimersByTimeAsync(0);
    leaveChatroom(ROOM.id);
    // Same tick: the session has not been ended yet.
    host.emit('ws-message', { connection_id: ROOM.id, data: 'ACK:' });
    expect(usersStore.getState().users[ROOM.id]).toBeUndefined();
    manager.dispose();
  });
});
