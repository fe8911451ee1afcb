// Room discovery as the room browser drives it: one controller for the whole
// interface, so a run outlives the page that started it and a page entered
// during a run shows it busy instead of letting a second run start (two runs'
// events carry no run mark, so they would count and cache each other's rooms).
import { t } from '../i18n';
import { useStore } from 'zustand';
import { type StoreApi } from 'zustand/vanilla';
import { createStore } from '../state/guardedStores';
import { builtInSeeds as compiledSeeds, roomListUrl as compiledRoomListUrl } from '../shared/buildSettings';
import {
  invoke as hostInvoke,
  isHost as hostPresent,
  listen as hostListen,
  type CommandArgs,
  type DiscoveredRoomPayload,
  type EventPayload,
  type Unlisten,
} from '../host/bridge';
import { notify as appNotify, type NotifySettings } from '../notify/notify';
import { chatroomsStore, type ChatroomsState, type DirectoryRecord } from '../state/rooms/roomDirectory';
import { cutText } from '../protocol/cutText';
import { defaultStorage } from '../state/storage/persistStorage';
import { roomIdOf } from '../state/rooms/roomIdentity';
import { preferences } from '../state/profile/preferences';
import { proxyIsSet, readProxyPreference } from '../state/profile/proxyPreference';
import { udpConsent } from './udpConsent';
import { fetchRemoteSeeds } from './remoteSeeds';
import { buildSeeds, readServerCache, uniqueInOrder, writeServerCache } from './seeds';

type DiscoveryEvent = 'room-discovered' | 'discovery-status';

export interface DiscoveryState {
  /** The host is running a discovery started here. */
  isRunning: boolean;
  /** A press is being handled (the room list is being fetched, the command sent). */
  pressing: boolean;
}

export interface DiscoveryDeps {
  isHost(): boolean;
  invoke(command: 'discover_rooms', args: CommandArgs<'discover_rooms'>): Promise<unknown>;
  listen<E extends DiscoveryEvent>(event: E, handler: (payload: EventPayload<E>) => void): Promise<Unlisten>;
  directory(): Pick<ChatroomsState, 'chatrooms' | 'addDiscoveredChatrooms' | 'replaceDiscoveredChatrooms'>;
  storage(): Storage | undefined;
  now(): Date;
  builtInSeeds(): readonly string[];
  roomListUrl(): string;
  fetchRemoteSeeds(url: string): Promise<string[]>;
  notify(text: string, settings?: NotifySettings): unknown;
  /** Timers for gathering directory writes (tests pass fake ones). */
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  /** A proxy is set: UDP would go around it. */
  proxySet(): boolean;
  /** Asks whether to send UDP anyway (udpProxyQuestion()). */
  confirmUdpAroundProxy(): Promise<boolean>;
}

/** Found rooms reach the directory (and its stored form) at most once per this long during a run. */
export const DIRECTORY_WRITE_MS = 1000;

/** Longest room name, topic and server text kept from an announcement, in code points. */
const ANNOUNCED_LIMITS = { name: 120, topic: 512, server: 120 } as const;

/** "1 sala encontrada", "7 salas encontradas". */
export function roomsFoundText(count: number): string {
  return t('browser.roomsFound', { count });
}

function isDiscoveredRoom(p: unknown): p is DiscoveredRoomPayload {
  const r = p as DiscoveredRoomPayload;
  return typeof p === 'object' && p !== null && typeof r.ip === 'string' && Number.isInteger(r.port) && typeof r.name === 'string';
}

export function createDiscovery(deps: DiscoveryDeps) {
  const state: StoreApi<DiscoveryState> = createStore<DiscoveryState>()(() => ({ isRunning: false, pressing: false }));
  /** Drops the event subscriptions of the run that holds them. */
  let dropSubscriptions: (() => void) | null = null;

  /**
   * Starts a run from these seeds (the server cache is added); `onDone` gets
   * the host's count of rooms found. Does nothing without the host or while
   * a run is going on. Resolves once the command has been answered.
   */
  async function discover(seeds: readonly string[], onDone: (count: number) => void): Promise<void> {
    if (!deps.isHost() || state.getState().isRunning) return;
    state.setState({ isRunning: true });
    dropSubscriptions?.();

    // The previous run's rooms stay until this one finishes with rooms of its
    // own; found rooms are gathered and written at most once a second.
    const found = new Set<string>();
    const servers: string[] = [];
    let waiting: DirectoryRecord[] = [];
    let timer: unknown = null;
    const flush = () => {
      if (timer !== null) deps.clearTimeout(timer);
      timer = null;
      const records = waiting;
      waiting = [];
      deps.directory().addDiscoveredChatrooms(records);
    };
    const unlisteners: Unlisten[] = [];
    let ended = false;
    const drop = () => {
      ended = true;
      for (const unlisten of unlisteners.splice(0)) unlisten();
      if (dropSubscriptions === drop) dropSubscriptions = null;
    };
    dropSubscriptions = drop;
    const end = () => {
      drop();
      flush();
      state.setState({ isRunning: false });
    };
    const subscribe = <E extends DiscoveryEvent>(event: E, handler: (payload: EventPayload<E>) => void) =>
      deps
        .listen(event, (payload) => {
          if (!ended) handler(payload);
        })
        // A subscription that arrives after its run ended must not stay.
        .then((unlisten) => (ended ? unlisten() : unlisteners.push(unlisten)));

    try {
      await Promise.all([
        subscribe('room-discovered', (room) => {
          if (!isDiscoveredRoom(room)) return;
          const id = roomIdOf(room.ip, room.port);
          waiting.push({
            id,
            name: cutText(room.name, ANNOUNCED_LIMITS.name),
            ip: room.ip,
            port: room.port,
            topic: cutText(String(room.topic ?? ''), ANNOUNCED_LIMITS.topic),
            users: room.users,
            lastUpdate: deps.now().toISOString(),
            server: cutText(String(room.version ?? ''), ANNOUNCED_LIMITS.server),
          });
          if (!found.has(id)) servers.push(`${room.ip}:${room.port}`);
          found.add(id);
          timer ??= deps.setTimeout(flush, DIRECTORY_WRITE_MS);
        }),
        subscribe('discovery-status', (status) => {
          if (status.status !== 'finished' && status.status !== 'error') return;
          end();
          if (status.status === 'finished' && found.size > 0) {
            deps.directory().replaceDiscoveredChatrooms(found);
            writeServerCache(servers, deps.storage());
          }
          onDone(Number(status.rooms_found) || 0);
        }),
      ]);
      await deps.invoke('discover_rooms', { seeds: uniqueInOrder(seeds, readServerCache(deps.storage())) });
    } catch (error) {
      if (!ended) end();
      console.error('UDP discovery error:', error);
    }
  }

  /**
   * The discover button: the room list, the seeds, the run and its message.
   * The busy mark (pressing or running) is never set without the host and
   * never outlives a refused command.
   */
  async function press(): Promise<void> {
    const now = state.getState();
    if (now.pressing || now.isRunning || !deps.isHost()) return;
    state.setState({ pressing: true });
    try {
      // Nothing is sent, not even the room-list request, unless the person agrees.
      if (deps.proxySet() && !(await deps.confirmUdpAroundProxy())) return;
      let remote: string[] = [];
      const url = deps.roomListUrl();
      if (url !== '') {
        try {
          remote = await deps.fetchRemoteSeeds(url);
        } catch (error) {
          console.warn('No se pudo obtener la lista remota de semillas, usando respaldo:', error);
        }
      }
      const seeds = buildSeeds(deps.directory().chatrooms, deps.builtInSeeds(), remote);
      if (seeds.length === 0) {
        void deps.notify(t('browser.noSeeds'), { type: 'error' });
        return;
      }
      await discover(seeds, (count) => {
        if (count > 0) void deps.notify(roomsFoundText(count), { type: 'success' });
        else void deps.notify(t('browser.nothingFound'), { type: 'error' });
      });
    } finally {
      state.setState({ pressing: false });
    }
  }

  return { state, discover, press };
}

export type Discovery = ReturnType<typeof createDiscovery>;

/** Automation only: the room-list address to use instead of the built-in one. */
let roomListOverride: string | null = null;
export function setRoomListUrlOverride(url: string | null): void {
  roomListOverride = url;
}

export const discovery: Discovery = createDiscovery({
  isHost: hostPresent,
  invoke: hostInvoke,
  listen: hostListen,
  directory: () => chatroomsStore.getState(),
  storage: defaultStorage,
  now: () => new Date(),
  builtInSeeds: () => compiledSeeds,
  roomListUrl: () => roomListOverride ?? compiledRoomListUrl,
  fetchRemoteSeeds: (url) => fetchRemoteSeeds(url),
  notify: appNotify,
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  proxySet: () => proxyIsSet(readProxyPreference(preferences.getState().proxy)),
  confirmUdpAroundProxy: () => udpConsent.ask(),
});

/** The room discovery hook: `discover` and `isRunning`, for the interface's one controller. */
export function useRoomDiscovery(): { discover: Discovery['discover']; isRunning: boolean } {
  const isRunning = useStore(discovery.state, (s) => s.isRunning);
  return { discover: discovery.discover, isRunning };
}

/** The discover button's busy mark: a press being handled or a run going on. */
export function useDiscoveryBusy(): boolean {
  return useStore(discovery.state, (s) => s.pressing || s.isRunning);
}
