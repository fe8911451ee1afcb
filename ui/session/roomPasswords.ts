// A room's own password, per room identity: kept by the host in the desktop's
// secret store (for this run only where none runs), never in the page's
// storage. Without the host it lives in this page's memory for the run.
//
// Once per connection, after the room has acknowledged the LOGIN, the session
// logs in to the room's own level with it; inside the host the host writes
// that command itself, so the password never comes back to the page.
import { invoke, isHost } from '../host/bridge';
import { loginPacket } from '../protocol/moderation';
import { connectionPoolStore } from './connectionPoolStore';

/** Where a saved password is kept: the desktop's secret store, or only until the program ends. */
export type PasswordKeeping = 'keyring' | 'session';

const pageMemory = new Map<string, string>();

export const roomPasswords = {
  /** Whether `room` (a room identity) has a password saved. */
  async saved(room: string): Promise<boolean> {
    if (!isHost()) return pageMemory.has(room);
    return (await invoke('room_password:status', { room })).saved;
  },

  async save(room: string, password: string): Promise<PasswordKeeping> {
    if (!isHost()) {
      pageMemory.set(room, password);
      return 'session';
    }
    const { stored } = await invoke('room_password:set', { room, password });
    return stored ?? 'session';
  },

  /** "Olvidar contraseña". */
  async forget(room: string): Promise<void> {
    if (!isHost()) {
      pageMemory.delete(room);
      return;
    }
    await invoke('room_password:set', { room, password: '' });
  },

  /** Logs in on the room's connection `connectionId` with the saved password; false when none is saved. */
  async logIn(room: string, connectionId: string): Promise<boolean> {
    if (isHost()) return (await invoke('room_password:login', { room, connectionId })).sent;
    const password = pageMemory.get(room);
    if (password === undefined) return false;
    return new Promise((resolve) => {
      let refused = false;
      connectionPoolStore.getState().sendMessage({
        id: connectionId,
        packet: loginPacket(password),
        onRefused: () => {
          refused = true;
        },
      });
      // A browser socket refuses at once, or not at all.
      resolve(!refused);
    });
  },
};

/** Connections (by room) whose next ACK is their first: the password goes once per connection. */
const awaitingAck = new Set<string>();

/** A new connection of `roomId` has sent its LOGIN. */
export function armRoomPassword(roomId: string): void {
  awaitingAck.add(roomId);
}

/** The room left: nothing more to send there. */
export function disarmRoomPassword(roomId: string): void {
  awaitingAck.delete(roomId);
}

/**
 * The room acknowledged the LOGIN: the first time on this connection, log in
 * with the saved password, if there is one. `identity` is the room's identity
 * (address and port), which the password is kept under.
 */
export function roomAcknowledged(roomId: string, identity: string): void {
  if (!awaitingAck.delete(roomId)) return;
  roomPasswords.logIn(identity, roomId).catch((error: unknown) => {
    // The connection went away in between: the next connection tries again.
    console.debug('[roomPasswords] login not sent:', error instanceof Error ? error.message : String(error));
  });
}
