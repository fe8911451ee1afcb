// When a friend joining a room is worth a notice: only once the room's user
// list has arrived (the list names everyone already there, friends
// included), not in the first minutes after a reconnect (a room that comes
// back hears everyone join again), and at most once per friend per room in
// a while. The room sessions report logins, list ends and joins; a join that
// passes ends up as `lastJoin`, which the alert watcher turns into a notice.
import { createStore } from '../guardedStores';
import { attentionStore, isFriend } from './attentionStore';
import { registerRoomPart } from '../rooms/roomParts';

export const RECONNECT_QUIET_MS = 2 * 60_000;
export const FRIEND_REPEAT_MS = 5 * 60_000;

export interface FriendJoin {
  id: string;
  name: string;
  /** Grows with every join that passes, so a watcher sees each one. */
  serial: number;
}

interface RoomPhase {
  /** The user list of the current login has ended. */
  listed: boolean;
  /** Logins since the room was joined. */
  logins: number;
  /** No notice before this time (after a reconnect). */
  quietUntil: number;
}

export interface FriendArrivals {
  /** The room logged in (again): its user list is coming. */
  login(id: string): void;
  /** The room's user list has ended. */
  listEnd(id: string): void;
  /** Someone joined; true when it is a friend's join worth a notice (then `lastJoin` names it). */
  join(id: string, name: string): boolean;
  /** The room was left: joining it again starts as a first login. */
  forget(id: string): void;
  /** Back to the start of the program. */
  clear(): void;
}

export interface FriendArrivalsDeps {
  now(): number;
  isFriend(name: string): boolean;
  announce(join: Omit<FriendJoin, 'serial'>): void;
}

/** Bounds the repeat memory: far more friends times rooms than anyone has. */
const MAX_REMEMBERED_JOINS = 4000;

export function createFriendArrivals(deps: FriendArrivalsDeps): FriendArrivals {
  const phases = new Map<string, RoomPhase>();
  /** When each friend's join in each room was last announced, by room and name. */
  const announced = new Map<string, number>();
  const joinKey = (id: string, name: string) => `${id}\n${name}`;

  return {
    login(id) {
      const phase = phases.get(id);
      const logins = (phase?.logins ?? 0) + 1;
      phases.set(id, { listed: false, logins, quietUntil: logins > 1 ? deps.now() + RECONNECT_QUIET_MS : 0 });
    },
    listEnd(id) {
      const phase = phases.get(id);
      if (phase) phase.listed = true;
    },
    join(id, name) {
      const phase = phases.get(id);
      if (!phase || !phase.listed || !deps.isFriend(name)) return false;
      const now = deps.now();
      if (now < phase.quietUntil) return false;
      const key = joinKey(id, name);
      const last = announced.get(key);
      if (last !== undefined && now - last < FRIEND_REPEAT_MS) return false;
      announced.delete(key);
      if (announced.size >= MAX_REMEMBERED_JOINS) announced.delete(announced.keys().next().value as string);
      announced.set(key, now);
      deps.announce({ id, name });
      return true;
    },
    forget(id) {
      phases.delete(id);
    },
    clear() {
      phases.clear();
      announced.clear();
    },
  };
}

export interface FriendJoinState {
  lastJoin: FriendJoin | null;
  announce(join: Omit<FriendJoin, 'serial'>): void;
}

export const friendJoinStore = createStore<FriendJoinState>()((set) => ({
  lastJoin: null,
  announce: ({ id, name }) => set((s) => ({ lastJoin: { id, name, serial: (s.lastJoin?.serial ?? 0) + 1 } })),
}));

/** The app's tracker, fed by the room sessions. */
export const friendArrivals: FriendArrivals = createFriendArrivals({
  now: Date.now,
  isFriend: (name) => isFriend(attentionStore.getState(), name),
  announce: (join) => friendJoinStore.getState().announce(join),
});

registerRoomPart({
  drop: (id) => friendArrivals.forget(id),
  reset: () => {
    friendArrivals.clear();
    friendJoinStore.setState({ lastJoin: null });
  },
});
