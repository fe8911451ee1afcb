// What the profile card shows and tells the rooms, as plain functions and
// store actions (no React), so the rules are tested on their own.
import { t } from '../i18n';
import { dataUrlPayload } from '../protocol/media';
import { sendPackets } from '../session/outgoing';
import { encode } from '../state/profile/identity';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { userInitials } from '../shared/initials';
import { PacketBuilder } from '../state/profile/packetBuilder';
import { preferences } from '../state/profile/preferences';
import { PRODUCT_NAME } from '../notify/notify';

/** The AVATAR payload that tells a room we have no picture (the built-in one). */
export const DEFAULT_AVATAR = '/default.png';

export const NICKNAME_MAX_LENGTH = 25;
export const PERSONAL_MESSAGE_MAX_LENGTH = 60;

/**
 * The letters in the avatar circle when there is no picture: the user's
 * initials as the user list draws them, or the product's initial and "U".
 */
export function avatarInitials(username: string): string {
  return userInitials(username) || `${PRODUCT_NAME[0]}U`;
}

/** The sender's name above the preview bubble. */
export function previewSender(username: string): string {
  return username === '' ? t('settings.you') : username;
}

/** Hands one packet to every joined room whose server understands our extensions; a room that refuses it says so. */
export function sendToProductAwareRooms(packet: string): void {
  for (const room of openChatroomsStore.getState().openChatrooms) {
    if (room.supportsvelmora) sendPackets({ roomId: room.id, peer: null }, [packet]);
  }
}

/** The nickname changes `userId` with it; the joined rooms log in again under it (the room sessions see to that). */
export function setNickname(text: string): void {
  const { setPreference } = preferences.getState();
  setPreference({ key: 'username', value: text });
  setPreference({ key: 'userId', value: encode(text) });
}

/** Keeps a new picture (a data URL) and tells the product-aware rooms. */
export function changeAvatar(dataUrl: string): void {
  preferences.getState().setPreference({ key: 'avatar', value: dataUrl });
  sendToProductAwareRooms(PacketBuilder.avatar(dataUrlPayload(dataUrl) || DEFAULT_AVATAR));
}

/** Back to no picture: the rooms show the built-in one. */
export function removeAvatar(): void {
  preferences.getState().setPreference({ key: 'avatar', value: '' });
  sendToProductAwareRooms(PacketBuilder.avatar(DEFAULT_AVATAR));
}

/** The current personal message to the product-aware rooms. */
export function sendPersonalMessage(): void {
  sendToProductAwareRooms(PacketBuilder.personalMessage(preferences.getState().personalMessage));
}
