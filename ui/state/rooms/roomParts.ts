// What each store keeps about a joined room goes with the room. A store that
// keeps something per room registers here how to drop one room's part and how
// to start over; rooms.ts runs them when a room is left and at a reset, so a
// new store cannot be forgotten there.

export interface RoomPart {
  /** Forgets what is kept about the room `id`. */
  drop?(id: string): void;
  /** Back to the start of the program. */
  reset?(): void;
}

const parts: RoomPart[] = [];

export function registerRoomPart(part: RoomPart): void {
  parts.push(part);
}

/** Every registered part forgets the room, in the order they registered. */
export function dropRoomParts(id: string): void {
  for (const part of parts) part.drop?.(id);
}

export function resetRoomParts(): void {
  for (const part of parts) part.reset?.();
}
