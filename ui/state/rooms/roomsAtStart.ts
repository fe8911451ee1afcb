// The joined rooms and the one on screen, remembered across runs under a
// storage key of their own: written at every join, leave and room switch and
// once more when the page goes away, and joined again, in the same order, at
// the next start (while "Volver a entrar en las salas al iniciar" is on).
import { defaultStorage, isPlainObject } from '../storage/persistStorage';
import { roomIdOf } from './roomIdentity';
import type { RoomRecord } from '../types';
import { STORAGE_KEYS } from '../storage/storageKeys';

export const REMEMBERED_ROOMS_VERSION = 1;
/** More than anyone keeps open; bounds what a damaged stored form can make us join. */
export const REMEMBERED_ROOMS_LIMIT = 100;

export type RememberedRoom = Pick<RoomRecord, 'id' | 'name' | 'ip' | 'port'>;

export interface RememberedRooms {
  rooms: RememberedRoom[];
  /** The room that was on screen, if it is one of `rooms`. */
  current: string | null;
}

const NAME_LIMIT = 256;
const ADDRESS_LIMIT = 255;

/** A stored room, its identity made again from its address (the one rule for every way a room is reached). */
function readRoom(value: unknown): RememberedRoom | null {
  if (!isPlainObject(value)) return null;
  const { name, ip, port } = value;
  if (typeof ip !== 'string' || ip.trim() === '' || ip.length > ADDRESS_LIMIT) return null;
  if (typeof port !== 'number' || !Number.isInteger(port) || port < 1 || port > 65535) return null;
  const id = roomIdOf(ip, port);
  return { id, name: typeof name === 'string' ? name.slice(0, NAME_LIMIT) : id, ip: ip.trim(), port };
}

/** The identity a stored "address:port" stands for (an IPv6 address keeps its brackets). */
function roomIdOfStored(text: string): string {
  const colon = text.lastIndexOf(':');
  return colon < 0 ? text : roomIdOf(text.slice(0, colon).replace(/^\[(.*)\]$/, '$1'), text.slice(colon + 1));
}

/** The remembered rooms, or null when there are none (absent, unreadable or of another version). */
export function readRememberedRooms(storage: Storage | undefined = defaultStorage()): RememberedRooms | null {
  let text: string | null;
  try {
    text = storage?.getItem(STORAGE_KEYS.openRooms) ?? null;
  } catch {
    return null;
  }
  if (text === null) return null;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(stored) || stored.version !== REMEMBERED_ROOMS_VERSION || !Array.isArray(stored.rooms)) return null;
  const rooms: RememberedRoom[] = [];
  for (const entry of stored.rooms.slice(0, REMEMBERED_ROOMS_LIMIT)) {
    const room = readRoom(entry);
    if (room && !rooms.some((r) => r.id === room.id)) rooms.push(room);
  }
  const current = typeof stored.current === 'string' ? (rooms.find((r) => r.id === roomIdOfStored(stored.current as string))?.id ?? null) : null;
  return { rooms, current };
}

/** Writes the joined rooms (in order) and the one on screen. */
export function rememberRooms(
  state: { openChatrooms: readonly RememberedRoom[]; currentChatroomId: string | null },
  storage: Storage | undefined = defaultStorage(),
): void {
  const joined = state.openChatrooms.slice(0, REMEMBERED_ROOMS_LIMIT);
  const rooms = joined.map(({ name, ip, port }) => ({ name, ip, port }));
  const shown = joined.find((r) => r.id === state.currentChatroomId);
  const current = shown ? roomIdOf(shown.ip, shown.port) : null;
  try {
    storage?.setItem(STORAGE_KEYS.openRooms, JSON.stringify({ version: REMEMBERED_ROOMS_VERSION, rooms, current }));
  } catch (error) {
    console.error('[rooms] could not remember the joined rooms', error);
  }
}
