// The room commands that keep order in a room, as the rooms' servers read
// them: a command word, the user it is about and, for some, a reason.
//
// How a server tells the user from the rest: when everything after the word
// is one user's name, that user; otherwise a name in double quotes, with the
// reason after the closing quote. So a name alone goes bare (any name, blanks
// included, matches whole), and a name with a reason goes in quotes. A name
// that itself holds a double quote cannot be quoted: it takes no reason.
//
// Which levels may use each command is the server's to decide; the defaults
// below are what a server offers unless its owner changed them, and a server
// answers a command it refuses in its own words (or not at all).
import { Packets } from './packets';

/** The actions on one user of the room. */
export type UserAction = 'kick' | 'muzzle' | 'unmuzzle' | 'ban' | 'ban10' | 'ban60' | 'redirect' | 'whois';

/** The actions on the room as a whole. */
export type RoomAction = 'listbans' | 'unban' | 'announce';

export type ModerationAction = UserAction | RoomAction;

/** The lowest own level each action is offered at, as servers have it by default. */
export const DEFAULT_LEVELS: Readonly<Record<ModerationAction, number>> = Object.freeze({
  kick: 1,
  muzzle: 1,
  unmuzzle: 1,
  ban10: 1,
  whois: 1,
  announce: 1,
  ban: 2,
  ban60: 2,
  unban: 2,
  listbans: 2,
  redirect: 2,
});

/** The user actions in the order the card and the row menu show them. */
export const USER_ACTIONS: readonly UserAction[] = ['kick', 'muzzle', 'unmuzzle', 'ban', 'ban10', 'ban60', 'redirect', 'whois'];

/** Actions that take a reason after the name. */
export const TAKES_REASON: ReadonlySet<UserAction> = new Set<UserAction>(['kick', 'muzzle', 'unmuzzle', 'ban', 'ban10', 'ban60']);

/** Whether the defaults offer `action` at `ownLevel`. */
export function levelAllows(action: ModerationAction, ownLevel: number): boolean {
  return Number.isFinite(ownLevel) && ownLevel >= DEFAULT_LEVELS[action];
}

/**
 * The actions offered on a user: those the own level allows, whatever the
 * user's level (the server decides, and says so or not), none on oneself.
 */
export function userActionsFor(ownLevel: number, isSelf: boolean): UserAction[] {
  if (isSelf) return [];
  return USER_ACTIONS.filter((a) => levelAllows(a, ownLevel));
}

/** The room actions the own level allows. */
export function roomActionsFor(ownLevel: number): RoomAction[] {
  return (['listbans', 'unban', 'announce'] as const).filter((a) => levelAllows(a, ownLevel));
}

/** Longest reason or announcement kept (servers cut a command at 300 characters). */
export const MAX_COMMAND_TEXT = 280;

/** A person's reason or announcement as one line: line breaks and other control characters become blanks, the ends trimmed, bounded. */
export function commandText(text: string): string {
  const line = text.replace(/[\u0000-\u001f\u007f-\u009f\u2028\u2029]+/g, ' ').trim();
  if (line.length <= MAX_COMMAND_TEXT) return line;
  const cut = /[\uD800-\uDBFF]/.test(line[MAX_COMMAND_TEXT - 1]) ? MAX_COMMAND_TEXT - 1 : MAX_COMMAND_TEXT;
  return line.slice(0, cut).trimEnd();
}

/** Whether `name` can be sent with a reason (it must go in quotes, so it must hold none). */
export function nameTakesReason(name: string): boolean {
  return !name.includes('"');
}

/** The room link a redirect carries: the plain form servers read, "arlnk://CHATROOM:address:port|name". */
export function redirectLink(room: { address: string; port: number; name: string }): string {
  return `arlnk://CHATROOM:${room.address}:${room.port}|${commandText(room.name)}`;
}

export type UserActionArgs =
  | { action: Exclude<UserAction, 'redirect'>; name: string; reason?: string }
  | { action: 'redirect'; name: string; room: { address: string; port: number; name: string } };

/**
 * The COMMAND packet of an action on a user, or null when it cannot be said
 * (a reason with a name that holds a double quote, a redirect of such a name).
 */
export function userActionPacket(args: UserActionArgs): string | null {
  const { name } = args;
  if (args.action === 'redirect') {
    if (!nameTakesReason(name)) return null;
    return Packets.cmdText(`redirect "${name}" ${redirectLink(args.room)}`);
  }
  const reason = TAKES_REASON.has(args.action) ? commandText(args.reason ?? '') : '';
  if (reason === '') return Packets.cmdText(`${args.action} ${name}`);
  if (!nameTakesReason(name)) return null;
  return Packets.cmdText(`${args.action} "${name}" ${reason}`);
}

/** Asks the server for its ban list (answered to us alone, as room text). */
export function listBansPacket(): string {
  return Packets.cmdText('listbans');
}

/** Lifts the ban of a banned name, as the ban list gave it. */
export function unbanPacket(name: string): string {
  return Packets.cmdText(`unban ${name}`);
}

/** Says `text` to the whole room as the server's own line; null when there is nothing to say. */
export function announcePacket(text: string): string | null {
  const line = commandText(text);
  return line === '' ? null : Packets.cmdText(`announce ${line}`);
}

/** Logs in to the room's own level with its password (the packet "/login …" sends). */
export function loginPacket(password: string): string {
  return Packets.cmdText(`login ${password}`);
}
