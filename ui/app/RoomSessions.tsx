import { useEffect } from 'react';
import { RoomSessionManager } from '../session/sessionManager';
import { proxyController, readProxyPreference } from '../settings/proxy';
import { preferences } from '../state/profile/preferences';
import { startGate, type StartGate } from '../session/startGate';
import { holdForConnectionSettings } from './connectionSettingsHold';
import { addNotice } from '../state/lines/publicChatStore';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';

/**
 * One room session per joined room, for the life of the window. Draws
 * nothing. Sessions start when the start gate opens; this component holds
 * it until the host has taken the stored connection settings (however long
 * it refuses them), so no room leaves by a way the person turned off.
 */
export function RoomSessions({ gate = startGate }: { gate?: StartGate } = {}) {
  useEffect(() => {
    let manager: RoomSessionManager | null = null;
    const release = holdForConnectionSettings({
      gate,
      controller: proxyController,
      stored: () => readProxyPreference(preferences.getState().proxy),
      rooms: () => openChatroomsStore.getState().openChatrooms.map((r) => r.id),
      subscribeRooms: (listener) => openChatroomsStore.subscribe(listener),
      say: addNotice,
    });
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
