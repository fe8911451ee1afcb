// A room user as the user list keeps it, for tests that fill a room's list.
import { encode } from '../state/profile/identity';
import type { UserRecord } from '../state/types';

/** `name` at level 0 with the default picture and no personal message; `extra` changes any field. */
export function userRecord(name: string, extra: Partial<UserRecord> = {}): UserRecord {
  return {
    userId: encode(name),
    username: name,
    level: 0,
    personalMessage: '',
    avatar: '/default.png',
    isVelmorerWeb: false,
    isVelmorerMobile: false,
    ...extra,
  };
}
