// How users are drawn: level colours, initials, which pictures may be shown,
// the own level that allows moderation, and a room card's preview line.
import type { Message, UserRecord } from '../state/types';
import { DEFAULT_AVATAR } from '../state/types';
import { dataPictureRefusal } from '../shared/imageFit';
import { findRoomLinkForm } from './roomLink';

/** Name colours of levels 1 to 5; any other level uses the theme's main text colour. */
export const LEVEL_COLORS: Readonly<Record<number, string>> = Object.freeze({
  1: '#3080ff',
  2: '#00c758',
  3: '#fb2c36',
  4: '#edb200',
  5: '#ac4bff',
});

/** The name colour for a level, or undefined for the theme's main text colour. */
export function levelColor(level: number | null | undefined): string | undefined {
  return level == null ? undefined : LEVEL_COLORS[level];
}

/**
 * Where a user's picture may come from: a data address of a picture or the
 * built-in one. Anything else (a network address, or a text that merely
 * contains "data:image") is never loaded, so a name list cannot make the
 * window fetch from a remote host.
 */
export function isDrawablePicture(avatar: string | null | undefined): avatar is string {
  if (typeof avatar !== 'string') return false;
  if (avatar === DEFAULT_AVATAR) return true;
  return avatar.startsWith('data:image/') && declaresDrawableSize(avatar);
}

/**
 * Whether a received picture's header declares a size that may be decoded
 * (the check outgoing pictures get). Remembered per picture: the same few
 * pictures are asked about at every redraw of a user list.
 */
const drawableSizes = new Map<string, boolean>();
const DRAWABLE_SIZES_LIMIT = 4096;

function declaresDrawableSize(picture: string): boolean {
  let drawable = drawableSizes.get(picture);
  if (drawable === undefined) {
    drawable = dataPictureRefusal(picture) !== 'too-many-pixels';
    if (drawableSizes.size >= DRAWABLE_SIZES_LIMIT) drawableSizes.clear();
    drawableSizes.set(picture, drawable);
  }
  return drawable;
}

/** The picture of a row of the user list: the user's own picture only; the built-in one gives initials. */
export function listPicture(avatar: string | null | undefined): string | null {
  return isDrawablePicture(avatar) && avatar !== DEFAULT_AVATAR ? avatar : null;
}

/** The picture of the user card and a conversation header: the built-in one included. */
export function cardPicture(avatar: string | null | undefined): string | null {
  return isDrawablePicture(avatar) ? avatar : null;
}

/** The own level in a room: the level of the own entry, 0 when it is missing or has none. */
export function ownLevel(users: readonly UserRecord[] | undefined, ownUserId: string): number {
  const level = users?.find((u) => u.userId === ownUserId)?.level;
  return typeof level === 'number' && Number.isFinite(level) ? level : 0;
}

/** Kick and Ban are offered to anyone whose own level in the room is not 0. */
export function canModerate(users: readonly UserRecord[] | undefined, ownUserId: string): boolean {
  return ownLevel(users, ownUserId) !== 0;
}

/**
 * The line a room card previews: the newest public message, unless it is a
 * voice clip, a picture or an advertised room (whatever its address).
 */
export function previewOf(messages: readonly Message[] | undefined): Message | null {
  const last = messages?.at(-1);
  if (!last) return null;
  if (last.type === 'AUDIOMESSAGE' || last.type === 'SCRIBBLEMESSAGE') return null;
  if (findRoomLinkForm(last.text) !== null) return null;
  return last;
}
