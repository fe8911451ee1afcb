// Text typed and not sent belongs to the room or private conversation it was
// typed in: each keeps its own draft, which comes back when it is shown again.
import { registerRoomPart } from '../rooms/roomParts';

export class DraftBook {
  private readonly drafts = new Map<string, { roomId: string; text: string }>();

  /** The draft of a conversation key ("" when none). */
  get(key: string | null): string {
    return key === null ? '' : (this.drafts.get(key)?.text ?? '');
  }

  /** Keeps `text` as the draft of `key` (of room `roomId`); an empty text keeps nothing. */
  set(key: string | null, roomId: string | null, text: string): void {
    if (key === null || roomId === null) return;
    if (text === '') this.drafts.delete(key);
    else this.drafts.set(key, { roomId, text });
  }

  /** The drafts of a room that was left go with it. */
  forgetRoom(roomId: string): void {
    for (const [key, draft] of this.drafts) if (draft.roomId === roomId) this.drafts.delete(key);
  }

  clear(): void {
    this.drafts.clear();
  }
}

/** The composer's drafts for the run of the program (the room view may close and open again). */
export const composerDrafts = new DraftBook();

registerRoomPart({ drop: (id) => composerDrafts.forgetRoom(id), reset: () => composerDrafts.clear() });
