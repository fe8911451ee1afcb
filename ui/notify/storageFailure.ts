// Telling the user, once per run, that their changes cannot be saved (local
// storage full or refused). The stores only log; this turns the first failure
// into one desktop notification.
import { t } from '../i18n';
import { onStorageWriteFailure } from '../state/storage/persistStorage';
import { notify as defaultNotify, type NotifySettings } from './notify';

export const storageFailureText = (): string => t('notify.storageFailure');

export function installStorageFailureNotice(notify: (text: string, settings: NotifySettings) => Promise<void> = defaultNotify): () => void {
  return onStorageWriteFailure(() => {
    void notify(storageFailureText(), { type: 'error' });
  });
}
