// What the room browser lists and how a card names its server.
import { stripFormatting } from '../protocol/formatting';
import type { DirectoryRecord } from '../state/rooms/roomDirectory';
import { latestVelmoraServersVersions } from '../state/profile/identity';

/**
 * Pinned rooms first, each group in directory order; then only names that
 * hold the search term, without regard to case (the stored name, formatting
 * codes included, accents not folded).
 */
export function visibleChatrooms(chatrooms: readonly DirectoryRecord[], pinned: readonly string[], searchTerm: string): DirectoryRecord[] {
  const pins = new Set(pinned);
  const term = searchTerm.toLowerCase();
  const ordered = [...chatrooms.filter((r) => pins.has(r.id)), ...chatrooms.filter((r) => !pins.has(r.id))];
  return term === '' ? ordered : ordered.filter((r) => r.name.toLowerCase().includes(term));
}

export const BADGE_LENGTH = 15;

/** The server badge: the first 15 characters (never half of one) without formatting codes. */
export function serverBadge(server: string): string {
  return stripFormatting(Array.from(server).slice(0, BADGE_LENGTH).join(''));
}

/** A server whose rooms understand this program's extensions gets the marked badge. */
export function isVelmoraServer(server: string): boolean {
  return latestVelmoraServersVersions.some((v) => server.includes(v));
}

/** Only a port a socket can reach is ever joined. */
export function isJoinablePort(port: unknown): port is number {
  return Number.isInteger(port) && (port as number) >= 1 && (port as number) <= 65535;
}
