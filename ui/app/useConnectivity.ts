import { t } from '../i18n';
import { useEffect, useRef, useState } from 'react';
import { invoke, isHost, listen } from '../host/bridge';
import { notify } from '../notify/notify';

/**
 * The connectivity watcher: follows the web view's "online" and "offline"
 * events and, inside the desktop host, the host's network monitor (which
 * sees the routes, where the web view's flag may lag behind), for as long as
 * the frame exists; tells the user of each change and gives the flag for the
 * dot. The flag starts true whatever the actual state.
 */
export function useConnectivity(): boolean {
  const [pageOnline, setPageOnline] = useState(true);
  const [hostOnline, setHostOnline] = useState(true);
  useEffect(() => {
    const onOffline = () => setPageOnline(false);
    const onOnline = () => setPageOnline(true);
    window.addEventListener('offline', onOffline);
    window.addEventListener('online', onOnline);
    return () => {
      window.removeEventListener('offline', onOffline);
      window.removeEventListener('online', onOnline);
    };
  }, []);
  useEffect(() => {
    if (!isHost()) return;
    let ended = false;
    let unlisten: (() => void) | undefined;
    const take = (state: { online?: unknown } | null | undefined) => {
      if (!ended && typeof state?.online === 'boolean') setHostOnline(state.online);
    };
    listen('network-status', take).then(
      (stop) => (ended ? stop() : (unlisten = stop)),
      () => {},
    );
    invoke('network_state').then(take, () => {});
    return () => {
      ended = true;
      unlisten?.();
    };
  }, []);

  const online = pageOnline && hostOnline;
  const shown = useRef(online);
  useEffect(() => {
    if (shown.current === online) return;
    shown.current = online;
    if (online) void notify(t('notify.connectionRestored'), { type: 'success' });
    else void notify(t('notify.connectionLost'), { type: 'error' });
  }, [online]);
  return online;
}
