// Where each friend is now among the joined rooms, read from the rooms' user
// lists, and user lists with friends first.
import type { RoomRecord, UserRecord } from '../types';

export interface FriendPlace {
  id: string;
  name: string;
}

export interface FriendPresence {
  name: string;
  /** The joined rooms whose user list names the friend, in the order of joining. */
  rooms: FriendPlace[];
}

/** Every friend, in the order of the friends list, with the joined rooms they are in now. */
export function friendsPresence(
  friends: readonly string[],
  rooms: readonly Pick<RoomRecord, 'id' | 'name'>[],
  users: Readonly<Record<string, readonly Pick<UserRecord, 'username'>[]>>,
): FriendPresence[] {
  const present = new Map<string, FriendPlace[]>(friends.map((name) => [name, []]));
  for (const room of rooms) {
    const seen = new Set<string>();
    for (const user of users[room.id] ?? []) {
      const places = present.get(user.username);
      if (!places || seen.has(user.username)) continue;
      seen.add(user.username);
      places.push({ id: room.id, name: room.name });
    }
  }
  return friends.map((name) => ({ name, rooms: present.get(name) ?? [] }));
}

/** A room's user list with the friends first; each part keeps the room's order. */
export function friendsFirst<U extends Pick<UserRecord, 'username'>>(list: readonly U[], isFriend: (name: string) => boolean): readonly U[] {
  const friends = list.filter((user) => isFriend(user.username));
  if (friends.length === 0) return list;
  return [...friends, ...list.filter((user) => !isFriend(user.username))];
}
