// Unread marks: for each room, how far its public lines have been seen on
// screen; for each conversation, how far its private lines have; and the
// mentions of the own nickname not yet seen. Counts are the lists' running
// `said` counts (lineCounts.ts) past the seen mark, so they stay right when a
// list drops its oldest lines. A list marks itself seen while it is on screen
// and the window has the focus.
import { createStore } from '../guardedStores';
import { useStore } from 'zustand';
import { lastSaid } from './lineCounts';
import { conversationKey, type PrivateChatState } from './privateChatStore';
import type { PublicChatState } from './publicChatStore';
import type { Message } from '../types';
import { registerRoomPart } from '../rooms/roomParts';

/** Which list is on screen (at most one). */
export type Viewing = { kind: 'public'; id: string } | { kind: 'private'; id: string; userId: string } | null;

export interface Mention {
  id: string;
  user: string;
  /** Grows with every mention, so a watcher sees each one. */
  serial: number;
}

export interface UnreadState {
  seenPublic: Record<string, number>;
  seenPrivate: Record<string, number>;
  mentions: Record<string, number>;
  lastMention: Mention | null;
  viewing: Viewing;
  setViewing(viewing: Viewing): void;
  markPublicSeen(args: { id: string; said: number }): void;
  markPrivateSeen(args: { id: string; userId: string; said: number }): void;
  addMention(args: { id: string; user: string }): void;
  /** Drops the marks of a room and of its conversations (it was left). */
  forgetRoom(id: string): void;
  forgetConversation(args: { id: string; userId: string }): void;
}

function without<T>(map: Record<string, T>, drop: (key: string) => boolean): Record<string, T> {
  const next: Record<string, T> = {};
  for (const [key, value] of Object.entries(map)) if (!drop(key)) next[key] = value;
  return next;
}

export const unreadStore = createStore<UnreadState>()((set, get) => ({
  seenPublic: {},
  seenPrivate: {},
  mentions: {},
  lastMention: null,
  viewing: null,
  setViewing: (viewing) => set({ viewing }),
  markPublicSeen: ({ id, said }) => {
    const s = get();
    if (s.seenPublic[id] === said && !s.mentions[id]) return;
    set({ seenPublic: { ...s.seenPublic, [id]: said }, mentions: s.mentions[id] ? { ...s.mentions, [id]: 0 } : s.mentions });
  },
  markPrivateSeen: ({ id, userId, said }) => {
    const key = conversationKey(id, userId);
    if (get().seenPrivate[key] === said) return;
    set((s) => ({ seenPrivate: { ...s.seenPrivate, [key]: said } }));
  },
  addMention: ({ id, user }) =>
    set((s) => ({
      mentions: { ...s.mentions, [id]: (s.mentions[id] ?? 0) + 1 },
      lastMention: { id, user, serial: (s.lastMention?.serial ?? 0) + 1 },
    })),
  forgetRoom: (id) =>
    set((s) => ({
      seenPublic: without(s.seenPublic, (k) => k === id),
      mentions: without(s.mentions, (k) => k === id),
      // a conversation key is the room id followed by a 40-digit user id
      seenPrivate: without(s.seenPrivate, (k) => k.length === id.length + 40 && k.startsWith(id)),
    })),
  forgetConversation: ({ id, userId }) => {
    const key = conversationKey(id, userId);
    if (!(key in get().seenPrivate)) return;
    set((s) => ({ seenPrivate: without(s.seenPrivate, (k) => k === key) }));
  },
}));

export function useUnread<T>(selector: (state: UnreadState) => T): T {
  return useStore(unreadStore, selector);
}

/** Lines people wrote in a list past its seen mark (a mark past the list's count means the list began again). */
export function unreadCount(list: readonly Message[] | undefined, seen: number | undefined): number {
  const said = lastSaid(list);
  const mark = seen ?? 0;
  return mark > said ? said : said - mark;
}

export interface RoomMarks {
  /** Public lines not seen. */
  lines: number;
  /** Private lines not seen plus mentions not seen. */
  personal: number;
}

export function roomMarks(
  id: string,
  unread: Pick<UnreadState, 'seenPublic' | 'seenPrivate' | 'mentions'>,
  publicChat: Pick<PublicChatState, 'messages'>,
  privateChat: Pick<PrivateChatState, 'messages'>,
): RoomMarks {
  let personal = unread.mentions[id] ?? 0;
  const conversations = privateChat.messages[id];
  if (conversations) {
    for (const [userId, list] of Object.entries(conversations)) personal += unreadCount(list, unread.seenPrivate[conversationKey(id, userId)]);
  }
  return { lines: unreadCount(publicChat.messages[id], unread.seenPublic[id]), personal };
}

/**
 * Private lines and mentions not seen, over every room but the ones that may
 * not call for the person (`silent`, rooms at "Sin avisos"): the count in the
 * window title, whose growth asks the desktop for attention.
 */
export function personalTotal(
  unread: Pick<UnreadState, 'seenPrivate' | 'mentions'>,
  privateChat: Pick<PrivateChatState, 'messages'>,
  silent: (id: string) => boolean = () => false,
): number {
  let total = 0;
  for (const [id, count] of Object.entries(unread.mentions)) if (!silent(id)) total += count;
  for (const [id, conversations] of Object.entries(privateChat.messages)) {
    if (silent(id)) continue;
    for (const [userId, list] of Object.entries(conversations)) total += unreadCount(list, unread.seenPrivate[conversationKey(id, userId)]);
  }
  return total;
}

/** "99+" past 99. */
export function badgeCount(count: number): string {
  return count > 99 ? '99+' : String(count);
}

// A room's marks go with its conversations (users/conversations.ts, before the room closes).
registerRoomPart({ reset: () => unreadStore.setState(unreadStore.getInitialState(), true) });
