import { useEffect } from 'react';
import { RoomSessionManager } from '../session/sessionManager';
import { proxyController, readProxyPreference } from '../settings/proxy';
import { preferences } from '../state/profile/preferences';
import { START_CONDITIONS, startGate, type StartGate } from '../session/startGate';

/**
 * One room session per joined room, for the life of the window. Draws
 * nothing. Sessions start when the start gate opens; this component holds
 * it until the host has the stored connection settings, so no room leaves
 * by a way the person turned off.
 */
export function RoomSessions({ gate = startGate }: { gate?: StartGate } = {}) {
  useEffect(() => {
    let manager: RoomSessionManager | null = null;
    const release = gate.hold(START_CONDITIONS.connectionSettings, 'the stored connection settings have not reached the host yet');
    void proxyController
      .apply(readProxyPreference(preferences.getState().proxy))
      .catch((error: unknown) => console.error('[proxy] the connection settings could not be applied', error))
      .finally(release);
    const cancel = gate.whenOpen(() => {
      manager = new RoomSessionManager();
      manager.start();
    });
    return () => {
      cancel();
      release();
      manager?.dispose();
    };
  }, [gate]);
  return null;
}
