// Keeps exactly one room session per entry of openChatrooms: a room that
// joins gets a session, a room that leaves has its session ended.
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { browserEnvironment, RoomSession, type SessionEnvironment } from './session';

/** The running managers (the window's one), for actions on every joined room. */
const running = new Set<RoomSessionManager>();

/** Opens every joined room's connection again (after the connection settings changed). */
export function reconnectJoinedRooms(): void {
  for (const manager of running) manager.reconnectAll();
}

export class RoomSessionManager {
  private readonly sessions = new Map<string, RoomSession>();
  private unsubscribe: (() => void) | null = null;
  private unsubscribeNickname: (() => void) | null = null;
  private scheduled = false;
  private disposed = false;

  /**
   * `followNickname`: a settled nickname change makes every logged-in room
   * log in again under it. Off only where one process plays several clients
   * (the room-server tests), whose sessions each keep the name they joined with.
   */
  constructor(
    private readonly env: SessionEnvironment = browserEnvironment,
    private readonly options: { followNickname: boolean } = { followNickname: true },
  ) {}

  start(): void {
    if (this.unsubscribe || this.disposed) return;
    running.add(this);
    this.unsubscribe = openChatroomsStore.subscribe((state, previous) => {
      if (state.openChatrooms !== previous.openChatrooms) this.schedule();
    });
    // The nickname changes only once it is settled (the settings field waits
    // for a pause or for the field to be left): each room logs in again.
    this.unsubscribeNickname = preferences.subscribe((state, previous) => {
      if (!this.options.followNickname || state.username === previous.username) return;
      for (const session of this.sessions.values()) session.relogin(state.username);
    });
    this.reconcile();
  }

  dispose(): void {
    this.disposed = true;
    running.delete(this);
    this.unsubscribe?.();
    this.unsubscribe = null;
    this.unsubscribeNickname?.();
    this.unsubscribeNickname = null;
    for (const session of this.sessions.values()) session.stop();
    this.sessions.clear();
  }

  reconnectAll(): void {
    for (const session of this.sessions.values()) session.reopen();
  }

  session(id: string): RoomSession | undefined {
    return this.sessions.get(id);
  }

  /**
   * Joining and leaving are a few store actions in a row (the room first,
   * then its message and user spaces); sessions start once the whole
   * sequence has run, so their first notice finds the room's list.
   */
  private schedule(): void {
    if (this.scheduled) return;
    this.scheduled = true;
    queueMicrotask(() => {
      this.scheduled = false;
      this.reconcile();
    });
  }

  private reconcile(): void {
    if (this.disposed) return;
    const rooms = openChatroomsStore.getState().openChatrooms;
    const open = new Set(rooms.map((r) => r.id));
    for (const [id, session] of this.sessions) {
      if (!open.has(id)) {
        this.sessions.delete(id);
        session.stop();
        // However the room was left, its unfinished clips and pictures go with it.
        publicChatStore.getState().discardAssemblies({ id });
        privateChatStore.getState().discardAssemblies({ id });
      }
    }
    for (const room of rooms) {
      if (this.sessions.has(room.id)) continue;
      const session = new RoomSession(room, this.env);
      this.sessions.set(room.id, session);
      session.start();
    }
  }
}
