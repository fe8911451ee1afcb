// Cutting long media payloads into the pieces that travel in body packets.

/** UTF-16 code units per piece. */
export const PIECE_SIZE = 30000;

/**
 * Cuts a text into consecutive pieces of `size` UTF-16 units, the last one
 * shorter. A cut may split a surrogate pair: pieces are only ever joined
 * again by the receiver, never read alone.
 */
export function splitIntoPieces(text: string, size: number = PIECE_SIZE): string[] {
  const pieces: string[] = [];
  for (let start = 0; start < text.length; start += size) {
    pieces.push(text.slice(start, start + size));
  }
  return pieces;
}

/** The pieces of a payload, in order; an empty text gives none. */
export async function preparePackets(text: string): Promise<string[]> {
  return splitIntoPieces(text, PIECE_SIZE);
}
