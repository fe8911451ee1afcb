// Pictures that reach the composer other than through "Enviar imagen": pasted
// into the input or dropped on the room view. They go through the same
// preparation, checks and "Enviar Imagen" dialog as a chosen file.
//
// WebKitGTK gives a page no picture data on paste, and a drop from a file
// manager may arrive only as a file:// address: inside the desktop program the
// host reads those for us ("picture_from_clipboard", "picture_from_file").
import { t } from '../../i18n';
import { refusalText } from '../../host/refusalTexts';
import { invoke, isHost } from '../../host/bridge';
import type { PictureData } from '../../host/bridgeContract';
import { notify } from '../../notify/notify';
import { decodeDataUrl, isProductAware } from '../../protocol/media';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { preferences } from '../../state/profile/preferences';

type Listener = (file: File) => void;
const listeners = new Set<Listener>();

/** The composer on screen takes the picture (one listener at a time in practice). */
export function onOfferedPicture(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export const picturesOff = (): string => t('composer.picturesOff');
export const roomTakesNoPictures = (): string => t('composer.roomTakesNoPictures');

/** Why a picture cannot be sent in the room on screen now, or null (the same rule that shows "Enviar imagen"). */
export function pictureRefusal(): string | null {
  if (!preferences.getState().enableImagesScribbles) return picturesOff();
  const { openChatrooms, currentChatroomId } = openChatroomsStore.getState();
  const room = openChatrooms.find((r) => r.id === currentChatroomId);
  return room && isProductAware(room) ? null : roomTakesNoPictures();
}

export function offerPicture(file: File): void {
  const refusal = pictureRefusal();
  if (refusal) {
    void notify(refusal, { type: 'error' });
    return;
  }
  for (const listener of listeners) listener(file);
}

/** A File from the host's answer, or null when it held no picture. */
export function fileFromHostPicture(answer: PictureData | null): File | null {
  if (!answer || typeof answer.data_url !== 'string') return null;
  const decoded = decodeDataUrl(answer.data_url);
  if (!decoded) return null;
  return new File([decoded.bytes], typeof answer.name === 'string' && answer.name ? answer.name : 'imagen', { type: decoded.mediaType });
}

async function fromHost(ask: () => Promise<PictureData | null>): Promise<void> {
  try {
    const file = fileFromHostPicture(await ask());
    if (file) offerPicture(file);
  } catch (error) {
    void notify(refusalText(error), { type: 'error' });
  }
}

/** The first picture file among `files`, if any. */
function pictureIn(files: FileList | null | undefined): File | null {
  return Array.from(files ?? []).find((f) => f.type.startsWith('image/')) ?? null;
}

/**
 * A paste into the composer's input: a picture in it (browsers give one) is
 * offered; a paste with no text at all asks the host for the clipboard's
 * picture. True when the paste was taken (the text input gets nothing).
 */
export function takePastedPicture(data: DataTransfer | null): boolean {
  if (!data) return false;
  const file = pictureIn(data.files);
  if (file) {
    offerPicture(file);
    return true;
  }
  if (data.getData('text/plain') !== '' || !isHost()) return false;
  void fromHost(() => invoke('picture_from_clipboard'));
  return true;
}

/** Whether a drag carries something the room view takes (files, or file addresses). */
export function dragCarriesFiles(data: DataTransfer | null): boolean {
  return !!data && (Array.from(data.types).includes('Files') || Array.from(data.types).includes('text/uri-list'));
}

/** The first file:// address of a text/uri-list (comments skipped). */
export function firstFileAddress(uriList: string): string | null {
  for (const line of uriList.split(/\r?\n/)) {
    const address = line.trim();
    if (address === '' || address.startsWith('#')) continue;
    return address.startsWith('file://') ? address : null;
  }
  return null;
}

/** A drop on the room view: a picture file is offered; a file address is read by the host. True when taken. */
export function takeDroppedPicture(data: DataTransfer | null): boolean {
  if (!data) return false;
  const file = pictureIn(data.files);
  if (file) {
    offerPicture(file);
    return true;
  }
  const address = firstFileAddress(data.getData('text/uri-list'));
  if (!address || !isHost()) return false;
  void fromHost(() => invoke('picture_from_file', { uri: address }));
  return true;
}
