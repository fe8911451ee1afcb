// Telling the user, once per run, that their changes cannot be saved (local
// storage full or refused). The stores only log; this turns the first failure
// into one desktop notification.
import { onStorageWriteFailure } from '../state/storage/persistStorage';
import { notify as defaultNotify, type NotifySettings } from './notify';

export const STORAGE_FAILURE_TEXT =
  'No se pudieron guardar tus cambios: el almacenamiento local está lleno o no está disponible. Lo que cambies no se conservará al cerrar Velmora.';

export function installStorageFailureNotice(notify: (text: string, settings: NotifySettings) => Promise<void> = defaultNotify): () => void {
  return onStorageWriteFailure(() => {
    void notify(STORAGE_FAILURE_TEXT, { type: 'error' });
  });
}
