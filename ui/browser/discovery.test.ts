import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createChatroomsStore, type DirectoryRecord } from '../state/rooms/roomDirectory';
import { createUdpConsent } from './udpConsent';
import { STORAGE_KEYS } from '../state/storage/storageKeys';
import type { DiscoveredRoomPayload } from '../host/bridge';
import { createDiscovery, roomsFoundText, type DiscoveryDeps } from './discovery';
import { MAX_CACHED_SERVERS } from './seeds';

type Handler = (payload: unknown) => void;

/** A host bridge of the test's own: events are emitted by hand, commands recorded. */
class FakeBridge {
  host = true;
  handlers = new Map<string, Set<Handler>>();
  calls: { command: string; args: Record<string, unknown>; listening: string[] }[] = [];
  refuse: string | null = null;
  /** When set, listen() answers only when the test releases it. */
  holdListen: Map<string, () => void> | null = null;

  listen = <T>(event: string, handler: (payload: T) => void) => {
    const subscribe = () => {
      const set = this.handlers.get(event) ?? new Set<Handler>();
      this.handlers.set(event, set);
      set.add(handler as Handler);
      return () => void set.delete(handler as Handler);
    };
    if (!this.holdListen) return Promise.resolve(subscribe());
    return new Promise<() => void>((resolve) => this.holdListen!.set(event, () => resolve(subscribe())));
  };

  invoke = async (command: string, args: Record<string, unknown>) => {
    this.calls.push({ command, args, listening: this.listening() });
    if (this.refuse) throw new Error(this.refuse);
    return null;
  };

  listening(): string[] {
    return [...this.handlers]
      .filter(([, set]) => set.size > 0)
      .map(([event]) => event)
      .sort();
  }

  emit(event: string, payload: unknown) {
    for (const handler of [...(this.handlers.get(event) ?? [])]) handler(payload);
  }

  room(ip: string, port: number, name = `Sala ${port}`): DiscoveredRoomPayload {
    const payload = { ip, port, name, topic: `tema ${port}`, users: 4, lang: 10, version: 'sb0t 5.43.5' };
    this.emit('room-discovered', payload);
    return payload;
  }

  status(status: string, rooms_found = 0) {
    this.emit('discovery-status', { status, rooms_found, message: status === 'error' ? 'sin socket' : null });
  }
}

const NOW = new Date('2026-01-02T03:04:05.000Z');

let bridge: FakeBridge;
let directory: ReturnType<typeof createChatroomsStore>;
let notes: { text: string; type?: string }[];
let remote: () => Promise<string[]>;
let roomListUrl: string;
/** The gathering timer: run by hand. */
let timers: Map<number, () => void>;
let nextTimer: number;
const runTimers = () => {
  const due = [...timers.values()];
  timers.clear();
  for (const callback of due) callback();
};

function make(extra: Partial<DiscoveryDeps> = {}) {
  return createDiscovery({
    isHost: () => bridge.host,
    invoke: bridge.invoke,
    listen: bridge.listen,
    directory: () => directory.getState(),
    storage: () => localStorage,
    now: () => NOW,
    builtInSeeds: () => ['127.0.0.1:54321', '127.0.0.1:54322'],
    roomListUrl: () => roomListUrl,
    fetchRemoteSeeds: () => remote(),
    notify: (text, settings) => notes.push({ text, type: settings?.type }),
    setTimeout: (callback) => {
      timers.set(++nextTimer, callback);
      return nextTimer;
    },
    clearTimeout: (handle) => timers.delete(handle as number),
    proxySet: () => false,
    confirmUdpAroundProxy: async () => true,
    ...extra,
  });
}

const cache = () => JSON.parse(localStorage.getItem(STORAGE_KEYS.cachedServers) ?? 'null');
const manual = (id: string): DirectoryRecord => {
  const [ip, port] = id.split(':');
  return { id, name: 'A mano', ip, port: Number(port), users: 0, lastUpdate: NOW.toISOString(), server: 'Velmora', manual: true };
};

beforeEach(() => {
  localStorage.clear();
  bridge = new FakeBridge();
  directory = createChatroomsStore(() => undefined);
  notes = [];
  remote = async () => [];
  roomListUrl = '';
  timers = new Map();
  nextTimer = 0;
});
afterEach(() => vi.restoreAllMocks());

describe('discover', () => {
  it('is listening to both events before it calls the command, and adds the server cache to the seeds', async () => {
    localStorage.setItem(STORAGE_KEYS.cachedServers, JSON.stringify(['9.9.9.9:9', '1.1.1.1:1', 42]));
    const d = make();
    await d.discover(['1.1.1.1:1', '2.2.2.2:2'], () => {});
    expect(bridge.calls).toEqual([
      { command: 'discover_rooms', args: { seeds: ['1.1.1.1:1', '2.2.2.2:2', '9.9.9.9:9'] }, listening: ['discovery-status', 'room-discovered'] },
    ]);
    expect(d.state.getState().isRunning).toBe(true);
  });

  it('puts every room into the directory, caches the servers once each, and reports the host count', async () => {
    directory.getState().addChatroom({ ...manual('5.5.5.5:5'), manual: undefined });
    directory.getState().addChatroom(manual('6.6.6.6:6'));
    const d = make();
    const done = vi.fn();
    await d.discover(['1.1.1.1:1'], done);
    // The previous run's rooms stay while this one runs.
    expect(directory.getState().chatrooms.map((r) => r.id)).toEqual(['5.5.5.5:5', '6.6.6.6:6']);

    bridge.status('discovering');
    const first = bridge.room('1.1.1.1', 1);
    bridge.room('1.1.1.1', 1);
    bridge.room('6.6.6.6', 6, 'Encontrada');
    expect(done).not.toHaveBeenCalled();
    bridge.status('finished', 3);

    expect(done).toHaveBeenCalledExactlyOnceWith(3);
    // Not found again: gone. Found and typed by hand: updated, still hand-added.
    expect(directory.getState().chatrooms).toEqual([
      {
        id: '6.6.6.6:6',
        name: 'Encontrada',
        ip: '6.6.6.6',
        port: 6,
        topic: 'tema 6',
        users: 4,
        lastUpdate: NOW.toISOString(),
        server: 'sb0t 5.43.5',
        manual: true,
      },
      {
        id: '1.1.1.1:1',
        name: first.name,
        ip: '1.1.1.1',
        port: 1,
        topic: first.topic,
        users: 4,
        lastUpdate: NOW.toISOString(),
        server: first.version,
      },
    ]);
    expect(cache()).toEqual(['1.1.1.1:1', '6.6.6.6:6']);
    expect(d.state.getState().isRunning).toBe(false);
    expect(bridge.listening()).toEqual([]);
    expect(timers.size).toBe(0);

    // Events after the run ended change nothing.
    bridge.room('7.7.7.7', 7);
    bridge.status('finished', 1);
    expect(directory.getState().chatrooms).toHaveLength(2);
    expect(done).toHaveBeenCalledOnce();
  });

  it('writes found rooms to the directory gathered, once per timer, not once per room', async () => {
    const writes = vi.fn();
    directory.subscribe(writes);
    const d = make();
    await d.discover(['1.1.1.1:1'], () => {});
    for (let i = 0; i < 500; i++) bridge.room(`10.0.${i >> 8}.${i & 255}`, 5000);
    expect(writes).not.toHaveBeenCalled();
    expect(timers.size).toBe(1);
    runTimers();
    expect(writes).toHaveBeenCalledOnce();
    expect(directory.getState().chatrooms).toHaveLength(500);
    for (let i = 0; i < 500; i++) bridge.room('10.9.9.9', 6000 + i);
    runTimers();
    bridge.room('10.8.8.8', 7000);
    bridge.status('finished', 1001);
    // One write per gathering, one for what the end of the run found waiting.
    expect(writes).toHaveBeenCalledTimes(3);
    expect(directory.getState().chatrooms).toHaveLength(1001);
  });

  it.each([
    ['finishes without rooms', (b: FakeBridge) => b.status('finished', 0)],
    ['fails', (b: FakeBridge) => b.status('error')],
  ])("a run that %s keeps the previous run's rooms", async (_what, finish) => {
    const d = make();
    await d.discover(['1.1.1.1:1'], () => {});
    bridge.room('1.1.1.1', 1);
    bridge.status('finished', 1);
    await d.discover(['1.1.1.1:1'], () => {});
    finish(bridge);
    expect(directory.getState().chatrooms.map((r) => r.id)).toEqual(['1.1.1.1:1']);
  });

  it('names, topics and server texts of a megabyte are kept cut', async () => {
    const d = make();
    await d.discover(['1.1.1.1:1'], () => {});
    bridge.emit('room-discovered', {
      ip: '1.1.1.1',
      port: 1,
      name: 'n'.repeat(1 << 20),
      topic: 't'.repeat(1 << 20),
      users: 1,
      lang: 0,
      version: 'v'.repeat(1 << 20),
    });
    bridge.status('finished', 1);
    const [room] = directory.getState().chatrooms;
    expect([room.name.length, room.topic!.length, room.server.length]).toEqual([120, 512, 120]);
    expect(room.name.endsWith('…')).toBe(true);
  });

  it('leaves the cache alone when a run ends in error, and when it found nothing', async () => {
    localStorage.setItem(STORAGE_KEYS.cachedServers, JSON.stringify(['9.9.9.9:9']));
    const d = make();
    const done = vi.fn();
    await d.discover(['1.1.1.1:1'], done);
    bridge.room('1.1.1.1', 1);
    bridge.status('error');
    expect(done).toHaveBeenCalledWith(0);
    expect(cache()).toEqual(['9.9.9.9:9']);

    await d.discover(['1.1.1.1:1'], done);
    bridge.status('finished', 0);
    expect(cache()).toEqual(['9.9.9.9:9']);
  });

  it('keeps a full cache at 300', async () => {
    const full = Array.from({ length: MAX_CACHED_SERVERS }, (_, i) => `10.2.${i >> 8}.${i & 255}:1`);
    localStorage.setItem(STORAGE_KEYS.cachedServers, JSON.stringify(full));
    const d = make();
    await d.discover(['1.1.1.1:1'], () => {});
    bridge.room('1.1.1.1', 1);
    bridge.status('finished', 1);
    expect(cache()).toEqual(full);
  });

  it('does nothing without the host or while a run goes on', async () => {
    const d = make();
    bridge.host = false;
    await d.discover(['1.1.1.1:1'], () => {});
    expect(d.state.getState().isRunning).toBe(false);
    expect(bridge.calls).toEqual([]);

    bridge.host = true;
    await d.discover(['1.1.1.1:1'], () => {});
    await d.discover(['2.2.2.2:2'], () => {});
    expect(bridge.calls).toHaveLength(1);
  });

  it('clears the run when the command is refused, and logs the refusal', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.refuse = 'No se proporcionaron direcciones válidas';
    const d = make();
    await d.discover(['sala'], () => {});
    expect(d.state.getState().isRunning).toBe(false);
    expect(bridge.listening()).toEqual([]);
    expect(error).toHaveBeenCalledWith('UDP discovery error:', new Error('No se proporcionaron direcciones válidas'));
  });

  it('unlistens at once a subscription that arrives after its run ended', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.holdListen = new Map();
    let failStatus: (reason: Error) => void = () => {};
    const listen = bridge.listen;
    const d = make({
      listen: <T>(event: string, handler: (payload: T) => void) =>
        event === 'discovery-status' ? new Promise<() => void>((_, reject) => (failStatus = reject)) : listen(event, handler),
    });
    const running = d.discover(['1.1.1.1:1'], () => {});
    failStatus(new Error('bridge gone'));
    await running;
    expect(d.state.getState().isRunning).toBe(false);
    bridge.holdListen.get('room-discovered')!();
    await Promise.resolve();
    await Promise.resolve();
    expect(bridge.listening()).toEqual([]);
    expect(bridge.calls).toEqual([]);
  });
});

describe('the discover button', () => {
  it.each([
    [1, { text: '1 sala encontrada', type: 'success' }],
    [2, { text: '2 salas encontradas', type: 'success' }],
    [7, { text: '7 salas encontradas', type: 'success' }],
    [0, { text: 'No se encontraron salas', type: 'error' }],
  ])('a run that finds %i rooms says so', async (count, note) => {
    const d = make();
    await d.press();
    bridge.status('finished', count);
    expect(notes).toEqual([note]);
    expect(roomsFoundText(count)).toBe(count === 0 ? '0 salas encontradas' : note.text);
  });

  it('starts from the directory, the built-in seeds and the remote list, and is busy until the run ends', async () => {
    directory.getState().addChatroom(manual('127.0.0.1:54322'));
    roomListUrl = 'https://rooms.example.org/api/v1/rooms';
    let answer: (seeds: string[]) => void = () => {};
    remote = () => new Promise((resolve) => (answer = resolve));
    const d = make();
    const pressed = d.press();
    expect(d.state.getState()).toEqual({ pressing: true, isRunning: false });
    await d.press(); // a second press while the list is fetched does nothing
    answer(['8.8.4.4:1', '127.0.0.1:54321']);
    await pressed;
    expect(bridge.calls.map((c) => c.args.seeds)).toEqual([['127.0.0.1:54322', '127.0.0.1:54321', '8.8.4.4:1']]);
    expect(d.state.getState()).toEqual({ pressing: false, isRunning: true });
    bridge.status('finished', 0);
    expect(d.state.getState()).toEqual({ pressing: false, isRunning: false });
  });

  it('goes on without the remote list when the service fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    roomListUrl = 'https://rooms.example.org/api/v1/rooms';
    remote = async () => {
      throw new Error('HTTP 500');
    };
    const d = make();
    await d.press();
    expect(warn).toHaveBeenCalledWith('No se pudo obtener la lista remota de semillas, usando respaldo:', new Error('HTTP 500'));
    expect(bridge.calls.map((c) => c.args.seeds)).toEqual([['127.0.0.1:54321', '127.0.0.1:54322']]);
  });

  it('does not ask the service when no address is built in', async () => {
    const fetchRemoteSeeds = vi.fn(async () => []);
    await make({ fetchRemoteSeeds }).press();
    expect(fetchRemoteSeeds).not.toHaveBeenCalled();
  });

  it('says so when there is no seed at all', async () => {
    const d = make({ builtInSeeds: () => [] });
    await d.press();
    expect(notes).toEqual([{ text: 'No hay servidores semilla configurados', type: 'error' }]);
    expect(bridge.calls).toEqual([]);
    expect(d.state.getState()).toEqual({ pressing: false, isRunning: false });
  });

  it('is never busy without the host, and not after a refused command', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const d = make();
    bridge.host = false;
    const pressed = d.press();
    expect(d.state.getState()).toEqual({ pressing: false, isRunning: false });
    await pressed;
    bridge.host = true;
    bridge.refuse = 'No se proporcionaron direcciones válidas';
    await d.press();
    expect(d.state.getState()).toEqual({ pressing: false, isRunning: false });
    expect(notes).toEqual([]);
  });

  it('asks first while a proxy is set, and sends nothing (not even the room-list request) unless the answer is yes', async () => {
    roomListUrl = 'https://rooms.example.org/api/v1/rooms';
    const fetched = vi.fn(async () => []);
    remote = fetched;
    const consent = createUdpConsent();
    const d = make({ proxySet: () => true, confirmUdpAroundProxy: () => consent.ask() });

    const refused = d.press();
    expect(consent.state.getState().open).toBe(true);
    expect(d.state.getState().pressing).toBe(true);
    consent.answer(false);
    await refused;
    expect(fetched).not.toHaveBeenCalled();
    expect(bridge.calls).toEqual([]);
    expect(d.state.getState()).toEqual({ pressing: false, isRunning: false });

    const agreed = d.press();
    consent.answer(true);
    await agreed;
    expect(fetched).toHaveBeenCalledOnce();
    expect(bridge.calls.map((c) => c.command)).toEqual(['discover_rooms']);
  });

  it('does not ask without a proxy', async () => {
    const ask = vi.fn(async () => false);
    await make({ proxySet: () => false, confirmUdpAroundProxy: ask }).press();
    expect(ask).not.toHaveBeenCalled();
    expect(bridge.calls.map((c) => c.command)).toEqual(['discover_rooms']);
  });
});
