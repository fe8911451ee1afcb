// Each joined room's public messages, the clip and picture being assembled
// per room, and the public video viewer. While a room session handles a burst
// of frames, added lines are held and committed together (heldWrites.ts).
import { createStore } from '../guardedStores';
import { appendCapped, makeMessage, pushHeld, trimToLimit, withEntry } from '../media/blockAssembly';
import { registerAssemblyMaps } from '../media/assemblyBudget';
import { tapLine } from './lineTap';
import { registerMediaLists, withMediaDropped } from '../media/mediaBudget';
import { mediaTransfers, type MediaPlace } from './mediaTransfers';
import { bindHoldingStore, committingAccess, heldRoomLists, type HeldLists, writesAreHeld } from './heldWrites';
import type { Assembly, Message, MessageType, YoutubeVideo } from '../types';
import { registerRoomPart } from '../rooms/roomParts';

export interface PublicChatState {
  messages: Record<string, Message[]>;
  audios: Record<string, Assembly>;
  scribbles: Record<string, Assembly>;
  youtubeVideo: YoutubeVideo;
  createChatSpace(args: { id: string }): void;
  deleteChatSpace(args: { id: string }): void;
  /** `emote` marks a notice that carries a user's emote. */
  addMessage(args: { id: string; type: MessageType; user: string; text: string; emote?: boolean }): void;
  setAudioHead(args: { id: string; sender: string; total: number | null }): void;
  setAudioBlock(args: { id: string; data: string }): void;
  setScribbleHead(args: { id: string; sender: string; total: number | null }): void;
  setScribbleBlock(args: { id: string; data: string }): void;
  /** Drops the room's clip and picture assemblies (used when the room is left). */
  discardAssemblies(args: { id: string }): void;
  toggleYoutubeVideo(args: { isOpen: boolean; videoId: string }): void;
}

function without<T>(map: Record<string, T>, key: string): Record<string, T> {
  const next = { ...map };
  delete next[key];
  return next;
}

export const initialPublicChatState = () => ({
  messages: {} as Record<string, Message[]>,
  audios: {} as Record<string, Assembly>,
  scribbles: {} as Record<string, Assembly>,
  youtubeVideo: { isOpen: false, videoId: '' } as YoutubeVideo,
});

let lines: HeldLists<Message>;
let actions: PublicChatState;

const api = createStore<PublicChatState>()((rawSet, rawGet) => {
  lines = heldRoomLists<PublicChatState, 'messages', Message>(rawGet, rawSet, 'messages', trimToLimit);
  const { get, set } = committingAccess(rawGet, rawSet, lines.commit);

  const transfers = mediaTransfers<PublicChatState>({
    get,
    set,
    headRule: 'keepLive',
    types: { audios: 'AUDIOMESSAGE', scribbles: 'SCRIBBLEMESSAGE' },
  });
  const place = (id: string): MediaPlace<PublicChatState> => ({
    room: id,
    key: id,
    list: () => get().messages[id],
    delivered: (state, list, message) => ({ messages: { ...state.messages, [id]: appendCapped(list, message) } }),
  });

  registerAssemblyMaps(rawGet, set);
  registerMediaLists({
    list: (room, where) => (where === '' ? get().messages[room] : undefined),
    dropData: (room, _where, ids) => {
      const list = get().messages[room];
      if (list) set({ messages: withEntry(get().messages, room, withMediaDropped(list, ids)) });
    },
  });

  actions = {
    ...initialPublicChatState(),
    createChatSpace: ({ id }) => {
      if (get().messages[id]) return;
      set((s) => ({ messages: { ...s.messages, [id]: [] } }));
    },
    deleteChatSpace: ({ id }) => {
      if (!get().messages[id]) return;
      set((s) => ({ messages: without(s.messages, id) }));
    },
    addMessage: ({ id, type, user, text, emote }) => {
      if (writesAreHeld()) {
        const draft = lines.draft(id, id);
        if (!draft) return;
        const held = makeMessage({ type, user, text, emote });
        pushHeld(draft, held);
        tapLine(id, held);
        return;
      }
      const list = get().messages[id];
      if (!list) return;
      const message = makeMessage({ type, user, text, emote });
      set({ messages: withEntry(get().messages, id, appendCapped(list, message)) });
      tapLine(id, message);
    },
    setAudioHead: ({ id, sender, total }) => transfers.head('audios', place(id), sender, total),
    setAudioBlock: ({ id, data }) => transfers.block('audios', place(id), data),
    setScribbleHead: ({ id, sender, total }) => transfers.head('scribbles', place(id), sender, total),
    setScribbleBlock: ({ id, data }) => transfers.block('scribbles', place(id), data),
    discardAssemblies: ({ id }) => {
      const s = get();
      if (!(id in s.audios) && !(id in s.scribbles)) return;
      set({ audios: without(s.audios, id), scribbles: without(s.scribbles, id) });
    },
    toggleYoutubeVideo: ({ isOpen, videoId }) => {
      set({ youtubeVideo: { isOpen, videoId } });
    },
  };
  return actions;
});

export const publicChatStore = bindHoldingStore(api, () => lines.commit());

/**
 * The store's actions without the commit that getState does first: what a
 * room session calls while it holds writes, so added lines stay held.
 */
export const publicChatActions: Pick<PublicChatState, 'addMessage'> = { addMessage: (args) => actions.addMessage(args) };

/** A notice from the interface or the server, shown in the room without a sender. */
export function addNotice(id: string, text: string): void {
  // Not through getState, which would commit the lines held for this burst.
  publicChatActions.addMessage({ id, type: 'SERVERMESSAGE', user: '', text });
}

registerRoomPart({
  drop: (id) => {
    publicChatStore.getState().deleteChatSpace({ id });
    publicChatStore.getState().discardAssemblies({ id });
  },
  reset: () => publicChatStore.setState(publicChatStore.getInitialState(), true),
});
