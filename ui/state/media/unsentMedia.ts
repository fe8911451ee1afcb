// Voice clips and pictures that were ready but could not leave (the room's
// connection was down, or refused part of the transfer): kept, per
// conversation, until the person sends them again or throws them away.
import { create } from '../guardedStores';
import type { MediaKind } from '../../protocol/media';
import { registerRoomPart } from '../rooms/roomParts';

/** Where a kept item was going: a room, and a private partner or null. */
export interface MediaTarget {
  roomId: string;
  peer: { userId: string; username: string } | null;
}

/** Clips and pictures are large: the oldest kept one goes when another would pass this. */
export const FAILED_MEDIA_LIMIT = 8;

export interface FailedMedia {
  id: number;
  kind: MediaKind;
  /** The whole data URL, as it was handed to the transfer. */
  dataUrl: string;
  target: MediaTarget;
}

interface FailedMediaState {
  items: FailedMedia[];
  keep(item: Omit<FailedMedia, 'id'>): void;
  remove(id: number): FailedMedia | null;
  /** The items of a room that was left go with it. */
  forgetRoom(roomId: string): void;
}

let nextId = 1;

export const failedMediaStore = create<FailedMediaState>()((set, get) => ({
  items: [],
  keep: (item) => set((s) => ({ items: [...s.items, { ...item, id: nextId++ }].slice(-FAILED_MEDIA_LIMIT) })),
  remove: (id) => {
    const item = get().items.find((i) => i.id === id) ?? null;
    if (item) set((s) => ({ items: s.items.filter((i) => i.id !== id) }));
    return item;
  },
  forgetRoom: (roomId) => {
    const items = get().items;
    if (items.some((i) => i.target.roomId === roomId)) set({ items: items.filter((i) => i.target.roomId !== roomId) });
  },
}));

/** The kept items of one conversation (a room and a partner or none), oldest first. */
export function failedMediaOf(items: readonly FailedMedia[], roomId: string, peerUserId: string | null): FailedMedia[] {
  return items.filter((i) => i.target.roomId === roomId && (i.target.peer?.userId ?? null) === peerUserId);
}

registerRoomPart({
  drop: (id) => failedMediaStore.getState().forgetRoom(id),
  reset: () => failedMediaStore.setState(failedMediaStore.getInitialState(), true),
});
