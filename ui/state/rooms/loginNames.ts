// The nickname each joined room knows us by: the one its session last logged
// in with. A new nickname reaches a room only when it logs in again, so until
// then whatever names us in that room (the own entry of its user list, the
// own level, the sender of our clips and pictures) follows this name, not the
// preference. Written only by the room sessions.
import { create } from '../guardedStores';
import { encode } from '../profile/identity';
import { preferences } from '../profile/preferences';
import { withoutRoomEntry, withRoomEntry } from './roomEntries';
import { registerRoomPart } from './roomParts';

export interface LoginNamesState {
  names: Record<string, string>;
  setLoginName(args: { id: string; name: string }): void;
  forgetLoginName(args: { id: string }): void;
}

export const loginNamesStore = create<LoginNamesState>()((set, get) => ({
  names: {},
  setLoginName: ({ id, name }) => {
    const names = withRoomEntry(get().names, id, name);
    if (names) set({ names });
  },
  forgetLoginName: ({ id }) => {
    const names = withoutRoomEntry(get().names, id);
    if (names) set({ names });
  },
}));

/** The name `roomId` knows us by; the nickname when the room has not logged in yet. */
export function loginNameIn(names: Readonly<Record<string, string>>, roomId: string, nickname: string): string {
  return Object.hasOwn(names, roomId) ? names[roomId] : nickname;
}

export function ownNameIn(roomId: string): string {
  return loginNameIn(loginNamesStore.getState().names, roomId, preferences.getState().username);
}

/** The user identifier of our own entry in the room's user list. */
export function useOwnUserIdIn(roomId: string): string {
  const name = loginNamesStore((s) => (Object.hasOwn(s.names, roomId) ? s.names[roomId] : null));
  const nickname = preferences((s) => s.username);
  const userId = preferences((s) => s.userId);
  return name === null || name === nickname ? userId : encode(name);
}

// A room's entry goes when its session ends (the session forgets it).
registerRoomPart({ reset: () => loginNamesStore.setState(loginNamesStore.getInitialState(), true) });
