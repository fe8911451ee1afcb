import { useEffect } from 'react';
import { RoomSessionManager } from '../session/sessionManager';
import { proxyController, readProxyPreference } from '../settings/proxy';
import { preferences } from '../state/profile/preferences';

/**
 * One room session per joined room, for the life of the window. Draws
 * nothing. The first room connects only once the host has the stored
 * connection settings, so no room leaves by a way the person turned off.
 */
export function RoomSessions() {
  useEffect(() => {
    let manager: RoomSessionManager | null = null;
    let unmounted = false;
    void proxyController
      .apply(readProxyPreference(preferences.getState().proxy))
      .catch((error: unknown) => console.error('[proxy] the connection settings could not be applied', error))
      .finally(() => {
        if (unmounted) return;
        manager = new RoomSessionManager();
        manager.start();
      });
    return () => {
      unmounted = true;
      manager?.dispose();
    };
  }, []);
  return null;
}
