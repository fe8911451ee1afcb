// Each joined room's private conversations: messages, the clip and picture
// being assembled per conversation, unread and notified marks, and the
// private video viewer. Assemblies and marks are keyed by conversation key
// (room identifier immediately followed by the 40-digit user identifier).
// While a room session handles a burst of frames, added lines are held and
// committed together (heldWrites.ts).
import { createStore } from '../guardedStores';
import { tapLine } from './lineTap';
import { registerMediaLists, withMediaDropped } from '../media/mediaBudget';
import { appendCapped, emptyAssembly, makeMessage, pushHeld, trimToLimit } from '../media/blockAssembly';
import { registerAssemblyMaps } from '../media/assemblyBudget';
import { mediaTransfers, type MediaPlace } from './mediaTransfers';
import { bindHoldingStore, committingAccess, HeldLists, writesAreHeld } from './heldWrites';
import type { Assembly, Message, MessageType, YoutubeVideo } from '../types';
import { registerRoomPart } from '../rooms/roomParts';

export interface Conversation {
  userId: string;
  username: string;
}

export interface PrivateChatState {
  messages: Record<string, Record<string, Message[]>>;
  list: Record<string, Conversation[]>;
  audios: Record<string, Assembly>;
  scribbles: Record<string, Assembly>;
  hasNewMessages: Record<string, boolean>;
  wasNotified: Record<string, boolean>;
  youtubeVideo: YoutubeVideo;
  createChatSpace(args: { id: string }): void;
  deleteChatSpace(args: { id: string }): void;
  /**
   * `fromRoom`: the room opened it (a private message, clip or picture
   * arrived), which is refused once the room holds MAX_CONVERSATIONS_PER_ROOM
   * conversations; the user opening one is never refused.
   */
  createUserChatSpace(args: { id: string; userId: string; username: string; fromRoom?: boolean }): void;
  deleteUserChatSpace(args: { id: string; userId: string }): void;
  addMessage(args: { id: string; userId: string; type: MessageType; user: string; text: string }): void;
  setAudioHead(args: { id: string; userId: string; sender: string; total: number | null }): void;
  setAudioBlock(args: { id: string; userId: string; data: string }): void;
  setScribbleHead(args: { id: string; userId: string; sender: string; total: number | null }): void;
  setScribbleBlock(args: { id: string; userId: string; data: string }): void;
  setHasNewMessages(args: { id: string; userId: string; value: boolean }): void;
  setHasNotified(args: { id: string; userId: string; value: boolean }): void;
  /** Drops the assemblies of every conversation of the room (used when the room is left). */
  discardAssemblies(args: { id: string }): void;
  toggleYoutubeVideo(args: { isOpen: boolean; videoId: string }): void;
}

/** Conversation key: room identifier immediately followed by user identifier. */
export function conversationKey(id: string, userId: string): string {
  return id + userId;
}

const USER_ID_LENGTH = 40;

/**
 * Conversations a room may open in one joined room. Far more than a person
 * follows at once, yet it keeps a room that sends private lines from
 * thousands of names to a bounded number of tabs and message lists (each up
 * to MESSAGE_LIMIT lines). Beyond it, private lines from new names are
 * dropped; existing conversations go on, and closing one makes room.
 */
export const MAX_CONVERSATIONS_PER_ROOM = 50;

/** Rooms whose refusal has been logged since they last filled up (one line per episode, not per packet). */
const refusalLogged = new Set<string>();

function without<T>(map: Record<string, T>, key: string): Record<string, T> {
  const next = { ...map };
  delete next[key];
  return next;
}

export const initialPrivateChatState = () => ({
  messages: {} as Record<string, Record<string, Message[]>>,
  list: {} as Record<string, Conversation[]>,
  audios: {} as Record<string, Assembly>,
  scribbles: {} as Record<string, Assembly>,
  hasNewMessages: {} as Record<string, boolean>,
  wasNotified: {} as Record<string, boolean>,
  youtubeVideo: { isOpen: false, videoId: '' } as YoutubeVideo,
});

interface Place {
  id: string;
  userId: string;
}

let lines: HeldLists<Message, Place>;
let actions: PrivateChatState;
let readRaw: () => PrivateChatState;

const api = createStore<PrivateChatState>()((rawSet, rawGet) => {
  readRaw = rawGet;
  // Which conversations exist never depends on held lines, so this reads the
  // raw state and does not end a burst.
  const conversation = (id: string, userId: string): Message[] | undefined => {
    const room = rawGet().messages[id];
    return room && Object.hasOwn(room, userId) ? room[userId] : undefined;
  };

  lines = new HeldLists<Message, Place>(
    ({ id, userId }) => conversation(id, userId),
    (drafts) => {
      const messages = { ...rawGet().messages };
      const copied = new Set<string>();
      for (const { where, list } of drafts) {
        if (!copied.has(where.id)) {
          messages[where.id] = { ...messages[where.id] };
          copied.add(where.id);
        }
        messages[where.id][where.userId] = list;
      }
      rawSet({ messages });
    },
    trimToLimit,
  );
  const { get, set } = committingAccess(rawGet, rawSet, lines.commit);

  const transfers = mediaTransfers<PrivateChatState>({
    get,
    set,
    headRule: 'restart',
    cleared: emptyAssembly,
    types: { audios: 'PRIVATEAUDIOMESSAGE', scribbles: 'PRIVATESCRIBBLEMESSAGE' },
  });
  const place = (id: string, userId: string): MediaPlace<PrivateChatState> => ({
    room: id,
    peer: userId,
    key: conversationKey(id, userId),
    list: () => conversation(id, userId),
    delivered: (state, list, message) => ({
      messages: { ...state.messages, [id]: { ...state.messages[id], [userId]: appendCapped(list, message) } },
      hasNewMessages: { ...state.hasNewMessages, [conversationKey(id, userId)]: true },
    }),
  });

  // Private lists are keyed by peer; the public list is the empty key.
  registerMediaLists({
    list: (room, where) => (where === '' ? undefined : get().messages[room]?.[where]),
    dropData: (room, where, ids) => {
      const list = get().messages[room]?.[where];
      if (list) set((s) => ({ messages: { ...s.messages, [room]: { ...s.messages[room], [where]: withMediaDropped(list, ids) } } }));
    },
  });

  // An expired private assembly becomes an empty one, as after a completed transfer.
  registerAssemblyMaps(rawGet, set, emptyAssembly);

  actions = {
    ...initialPrivateChatState(),
    createChatSpace: ({ id }) => {
      const s = get();
      if (s.messages[id] && s.list[id]) return;
      set({ messages: { ...s.messages, [id]: s.messages[id] ?? {} }, list: { ...s.list, [id]: s.list[id] ?? [] } });
    },
    deleteChatSpace: ({ id }) => {
      const s = get();
      if (!s.messages[id] && !s.list[id]) return;
      set({ messages: without(s.messages, id), list: without(s.list, id) });
    },
    createUserChatSpace: ({ id, userId, username, fromRoom = false }) => {
      // Every private line asks for its conversation; an existing one needs nothing.
      const known = rawGet();
      if (known.messages[id] && known.list[id] && Object.hasOwn(known.messages[id], userId)) return;
      const s = get();
      const room = s.messages[id] ?? {};
      const list = s.list[id] ?? [];
      if (Object.hasOwn(room, userId)) {
        if (!s.messages[id] || !s.list[id]) set({ messages: { ...s.messages, [id]: room }, list: { ...s.list, [id]: list } });
        return;
      }
      if (fromRoom && list.length >= MAX_CONVERSATIONS_PER_ROOM) {
        if (!refusalLogged.has(id)) {
          refusalLogged.add(id);
          console.warn(
            `[privateChat] room ${id} already has ${MAX_CONVERSATIONS_PER_ROOM} private conversations; ` +
              `private messages from new names (first: ${JSON.stringify(username.slice(0, 64))}) are dropped`,
          );
        }
        return;
      }
      // This one fills the room: a refusal after it starts a new episode worth a log line.
      if (list.length === MAX_CONVERSATIONS_PER_ROOM - 1) refusalLogged.delete(id);
      const key = conversationKey(id, userId);
      set({
        messages: { ...s.messages, [id]: { ...room, [userId]: [] } },
        list: { ...s.list, [id]: [...list.filter((c) => c.userId !== userId), { userId, username }] },
        audios: { ...s.audios, [key]: emptyAssembly() },
        scribbles: { ...s.scribbles, [key]: emptyAssembly() },
        hasNewMessages: { ...s.hasNewMessages, [key]: false },
      });
    },
    deleteUserChatSpace: ({ id, userId }) => {
      const s = get();
      const room = s.messages[id];
      if (!room || !Object.hasOwn(room, userId)) return;
      const key = conversationKey(id, userId);
      set({
        messages: { ...s.messages, [id]: without(room, userId) },
        list: { ...s.list, [id]: (s.list[id] ?? []).filter((c) => c.userId !== userId) },
        audios: without(s.audios, key),
        scribbles: without(s.scribbles, key),
        hasNewMessages: without(s.hasNewMessages, key),
      });
    },
    addMessage: ({ id, userId, type, user, text }) => {
      if (writesAreHeld()) {
        const draft = lines.draft(conversationKey(id, userId), { id, userId });
        if (!draft) return;
        const held = makeMessage({ type, user, text });
        pushHeld(draft, held);
        tapLine(id, held, userId);
        return;
      }
      const list = conversation(id, userId);
      if (!list) return;
      const message = makeMessage({ type, user, text });
      set((s) => ({ messages: { ...s.messages, [id]: { ...s.messages[id], [userId]: appendCapped(list, message) } } }));
      tapLine(id, message, userId);
    },
    setAudioHead: ({ id, userId, sender, total }) => transfers.head('audios', place(id, userId), sender, total),
    setAudioBlock: ({ id, userId, data }) => transfers.block('audios', place(id, userId), data),
    setScribbleHead: ({ id, userId, sender, total }) => transfers.head('scribbles', place(id, userId), sender, total),
    setScribbleBlock: ({ id, userId, data }) => transfers.block('scribbles', place(id, userId), data),
    // The two marks are set by key alone: the alerts clear them also after a
    // conversation was closed or its room left.
    setHasNewMessages: ({ id, userId, value }) => {
      const key = conversationKey(id, userId);
      // Every private line sets the mark; only a change is worth a new state.
      const marks = rawGet().hasNewMessages;
      if (Object.hasOwn(marks, key) && marks[key] === value) return;
      set((s) => ({ hasNewMessages: { ...s.hasNewMessages, [key]: value } }));
    },
    setHasNotified: ({ id, userId, value }) => {
      const key = conversationKey(id, userId);
      set((s) => ({ wasNotified: { ...s.wasNotified, [key]: value } }));
    },
    discardAssemblies: ({ id }) => {
      const s = get();
      const ofRoom = (key: string) => key.length === id.length + USER_ID_LENGTH && key.startsWith(id);
      const audios = Object.keys(s.audios).filter(ofRoom);
      const scribbles = Object.keys(s.scribbles).filter(ofRoom);
      if (audios.length === 0 && scribbles.length === 0) return;
      const nextAudios = { ...s.audios };
      for (const key of audios) delete nextAudios[key];
      const nextScribbles = { ...s.scribbles };
      for (const key of scribbles) delete nextScribbles[key];
      set({ audios: nextAudios, scribbles: nextScribbles });
    },
    toggleYoutubeVideo: ({ isOpen, videoId }) => {
      set({ youtubeVideo: { isOpen, videoId } });
    },
  };
  return actions;
});

export const privateChatStore = bindHoldingStore(api, () => lines.commit());

/** Whether the conversation exists (read without ending a held burst). */
export function hasConversation(id: string, userId: string): boolean {
  const room = readRaw().messages[id];
  return room !== undefined && Object.hasOwn(room, userId);
}

/**
 * Actions without the commit that getState does first: what a room session
 * calls while it holds writes, so added lines stay held.
 */
export const privateChatActions: Pick<PrivateChatState, 'createUserChatSpace' | 'addMessage' | 'setHasNewMessages'> = {
  createUserChatSpace: (args) => actions.createUserChatSpace(args),
  addMessage: (args) => actions.addMessage(args),
  setHasNewMessages: (args) => actions.setHasNewMessages(args),
};

registerRoomPart({
  drop: (id) => {
    privateChatStore.getState().deleteChatSpace({ id });
    privateChatStore.getState().discardAssemblies({ id });
  },
  reset: () => privateChatStore.setState(privateChatStore.getInitialState(), true),
});
