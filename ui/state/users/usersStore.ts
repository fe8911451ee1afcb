// The user list of each joined room, the user card and the private
// conversation on screen. While a room session handles a burst of frames,
// list changes are held and committed together (lines/heldWrites.ts).
import { createStore } from '../guardedStores';
import { bindHoldingStore, committingAccess, heldRoomLists, type HeldLists, writesAreHeld } from '../lines/heldWrites';
import type { UserRecord } from '../types';
import { registerRoomPart } from '../rooms/roomParts';

export type UserProperty = 'avatar' | 'personalMessage' | 'level';

export interface UserDetail {
  openWindow: boolean;
  id: string;
  user: UserRecord | null;
}

export interface PrivateChatActive {
  /**
   * The room the conversation belongs to: it is on screen only while that
   * room is current (activeConversation.ts), so another room's list and
   * composer never write to a partner of this one.
   */
  id: string;
  userId: string;
  username: string;
  isVelmorerWeb: boolean;
  isVelmorerMobile: boolean;
}

export interface UsersState {
  users: Record<string, UserRecord[]>;
  showMobileUsers: boolean;
  userDetail: UserDetail;
  privateChatActive: PrivateChatActive;
  createUsersSpace(args: { id: string }): void;
  deleteUsersSpace(args: { id: string }): void;
  cleanUsersSpace(args: { id: string }): void;
  addUser(args: { id: string } & UserRecord): void;
  deleteUser(args: { id: string; userId: string }): void;
  setUserProperty<P extends UserProperty>(args: { id: string; userId: string; prop: P; value: UserRecord[P] }): void;
  setShowMobileUsers(show: boolean): void;
  openUserDetail(args: UserDetail): void;
  setPrivateChatActive(args: { userId: string; id: string; username?: string }): void;
  unsetPrivateChatActive(): void;
}

const USER_PROPERTIES: readonly UserProperty[] = ['avatar', 'personalMessage', 'level'];

/**
 * Users listed per room. Real rooms hold a few hundred at most; each listed
 * user is a row in the user panel and a step in every JOIN/PART/UPDATE
 * lookup, so a room that announces 100,000 names must not get them all.
 * Beyond the cap newcomers are not listed (those already listed stay, so the
 * people one is talking to never vanish); PART still removes, making room.
 */
export const MAX_USERS_PER_ROOM = 2000;

/** Rooms whose refusal has been logged since their list last filled up. */
const refusalLogged = new Set<string>();

function refuseUser(id: string, username: string): void {
  refusalLogged.add(id);
  console.warn(`[users] room ${id} lists ${MAX_USERS_PER_ROOM} users; newcomers (first: ${JSON.stringify(username.slice(0, 64))}) are not listed`);
}

export const initialUsersState = () => ({
  users: {} as Record<string, UserRecord[]>,
  showMobileUsers: false,
  userDetail: { openWindow: false, id: '', user: null } as UserDetail,
  privateChatActive: { id: '', userId: '', username: '', isVelmorerWeb: false, isVelmorerMobile: false } as PrivateChatActive,
});

let lists: HeldLists<UserRecord>;
let actions: UsersState;

const api = createStore<UsersState>()((rawSet, rawGet) => {
  lists = heldRoomLists<UsersState, 'users', UserRecord>(rawGet, rawSet, 'users');
  const { get, set } = committingAccess(rawGet, rawSet, lists.commit);

  /** Replaces a room's list: in place while writes are held, else as a new list. */
  const change = (id: string, edit: (list: UserRecord[]) => void) => {
    if (writesAreHeld()) {
      const draft = lists.draft(id, id);
      if (draft) edit(draft);
      return;
    }
    const list = get().users[id];
    if (!list) return;
    const next = list.slice();
    edit(next);
    set((s) => ({ users: { ...s.users, [id]: next } }));
  };

  actions = {
    ...initialUsersState(),
    createUsersSpace: ({ id }) => {
      if (get().users[id]) return;
      set((s) => ({ users: { ...s.users, [id]: [] } }));
    },
    deleteUsersSpace: ({ id }) => {
      if (!get().users[id]) return;
      set((s) => {
        const users = { ...s.users };
        delete users[id];
        return { users };
      });
    },
    cleanUsersSpace: ({ id }) => {
      set((s) => ({ users: { ...s.users, [id]: [] } }));
    },
    addUser: ({ id, userId, username, level, personalMessage, avatar, isVelmorerWeb, isVelmorerMobile }) => {
      const list = lists.current(id, id);
      if (!list) return;
      // Checked first: at the cap a flood costs one comparison per entry, not a scan.
      if (list.length >= MAX_USERS_PER_ROOM) {
        if (!refusalLogged.has(id) && !list.some((u) => u.userId === userId)) refuseUser(id, username);
        return;
      }
      if (list.some((u) => u.userId === userId)) return;
      // This one fills the list: a refusal after it starts a new episode worth a log line.
      if (list.length === MAX_USERS_PER_ROOM - 1) refusalLogged.delete(id);
      const user: UserRecord = { userId, username, level, personalMessage, avatar, isVelmorerWeb, isVelmorerMobile };
      change(id, (next) => next.push(user));
    },
    deleteUser: ({ id, userId }) => {
      const index = lists.current(id, id)?.findIndex((u) => u.userId === userId) ?? -1;
      if (index < 0) return;
      change(id, (next) => next.splice(index, 1));
    },
    setUserProperty: ({ id, userId, prop, value }) => {
      if (!USER_PROPERTIES.includes(prop)) return;
      const index = lists.current(id, id)?.findIndex((u) => u.userId === userId) ?? -1;
      if (index < 0) return;
      change(id, (next) => {
        next[index] = { ...next[index], [prop]: value };
      });
    },
    setShowMobileUsers: (show) => {
      set({ showMobileUsers: show });
    },
    openUserDetail: ({ id, openWindow, user }) => {
      set({ userDetail: { id, openWindow, user } });
    },
    setPrivateChatActive: ({ userId, id, username }) => {
      const listed = get().users[id]?.find((u) => u.userId === userId);
      set({
        privateChatActive: listed
          ? { id, userId, username: listed.username, isVelmorerWeb: listed.isVelmorerWeb, isVelmorerMobile: listed.isVelmorerMobile }
          : { id, userId, username: username ?? '', isVelmorerWeb: false, isVelmorerMobile: false },
      });
    },
    unsetPrivateChatActive: () => {
      set({ privateChatActive: initialUsersState().privateChatActive });
    },
  };
  return actions;
});

export const usersStore = bindHoldingStore(api, () => lists.commit());

/**
 * The list actions without the commit that getState does first: what a room
 * session calls while it holds writes, so list changes stay held.
 */
export const usersActions: Pick<UsersState, 'addUser' | 'deleteUser' | 'setUserProperty'> = {
  addUser: (args) => actions.addUser(args),
  deleteUser: (args) => actions.deleteUser(args),
  setUserProperty: (args) => actions.setUserProperty(args),
};

registerRoomPart({
  drop: (id) => usersStore.getState().deleteUsersSpace({ id }),
  reset: () => usersStore.setState(usersStore.getInitialState(), true),
});
