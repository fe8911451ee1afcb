// The own level in a room: the level of the entry the room knows us by,
// following the server's UPDATE packets; 0 without one.
import { useOwnUserIdIn } from '../../state/rooms/loginNames';
import { usersStore } from '../../state/users/usersStore';
import { ownLevel } from '../userLook';

export function useOwnLevel(roomId: string): number {
  const ownUserId = useOwnUserIdIn(roomId);
  return usersStore((s) => ownLevel(s.users[roomId], ownUserId));
}

/** The key of a level's name: 1, 2 and 3 have names of their own; others are numbered; 0 and below have none. */
export function levelKey(level: number): 'admin.level.1' | 'admin.level.2' | 'admin.level.3' | 'admin.level.other' | null {
  if (!(level > 0)) return null;
  if (level === 1 || level === 2 || level === 3) return `admin.level.${level}`;
  return 'admin.level.other';
}
