import { useEffect, useState } from 'react';
import { notify } from '../notify/notify';

/**
 * The connectivity watcher: follows the web view's "online" and "offline"
 * events for as long as the frame exists, tells the user, and gives the flag
 * for the dot. The flag starts true whatever the actual state.
 */
export function useConnectivity(): boolean {
  const [online, setOnline] = useState(true);
  useEffect(() => {
    const onOffline = () => {
      void notify('¡Conexión Perdida!', { type: 'error' });
      setOnline(false);
    };
    const onOnline = () => {
      void notify('¡Conexión Restablecida!', { type: 'success' });
      setOnline(true);
    };
    window.addEventListener('offline', onOffline);
    window.addEventListener('online', onOnline);
    return () => {
      window.removeEventListener('offline', onOffline);
      window.removeEventListener('online', onOnline);
    };
  }, []);
  return online;
}
