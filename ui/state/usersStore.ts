// The user list of each joined room, the user card and the private
// conversation on screen.
import { create } from 'zustand';
import type { UserRecord } from './types';

export type UserProperty = 'avatar' | 'personalMessage' | 'level';

export interface UserDetail {
  openWindow: boolean;
  id: string;
  user: UserRecord | null;
}

export interface PrivateChatActive {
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

export const initialUsersState = () => ({
  users: {} as Record<string, UserRecord[]>,
  showMobileUsers: false,
  userDetail: { openWindow: false, id: '', user: null } as UserDetail,
  privateChatActive: { userId: '', username: '', isVelmorerWeb: false, isVelmorerMobile: false } as PrivateChatActive,
});

export const usersStore = create<UsersState>()((set, get) => ({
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
  cleanUsersSpace: ({ id }) => set((s) => ({ users: { ...s.users, [id]: [] } })),
  addUser: ({ id, userId, username, level, personalMessage, avatar, isVelmorerWeb, isVelmorerMobile }) => {
    const list = get().users[id];
    if (!list || list.some((u) => u.userId === userId)) return;
    const user: UserRecord = { userId, username, level, personalMessage, avatar, isVelmorerWeb, isVelmorerMobile };
    set((s) => ({ users: { ...s.users, [id]: [...list, user] } }));
  },
  deleteUser: ({ id, userId }) => {
    const list = get().users[id];
    if (!list || !list.some((u) => u.userId === userId)) return;
    set((s) => ({ users: { ...s.users, [id]: list.filter((u) => u.userId !== userId) } }));
  },
  setUserProperty: ({ id, userId, prop, value }) => {
    if (!USER_PROPERTIES.includes(prop)) return;
    const list = get().users[id];
    const index = list ? list.findIndex((u) => u.userId === userId) : -1;
    if (!list || index < 0) return;
    const next = list.slice();
    next[index] = { ...list[index], [prop]: value };
    set((s) => ({ users: { ...s.users, [id]: next } }));
  },
  setShowMobileUsers: (show) => set({ showMobileUsers: show }),
  openUserDetail: ({ id, openWindow, user }) => set({ userDetail: { id, openWindow, user } }),
  setPrivateChatActive: ({ userId, id, username }) => {
    const listed = get().users[id]?.find((u) => u.userId === userId);
    set({
      privateChatActive: listed
        ? { userId, username: listed.username, isVelmorerWeb: listed.isVelmorerWeb, isVelmorerMobile: listed.isVelmorerMobile }
        : { userId, username: username ?? '', isVelmorerWeb: false, isVelmorerMobile: false },
    });
  },
  unsetPrivateChatActive: () => set({ privateChatActive: initialUsersState().privateChatActive }),
}));
