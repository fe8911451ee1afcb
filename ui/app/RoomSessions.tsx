import { useEffect } from 'react';
import { RoomSessionManager } from '../session/sessionManager';

/** One room session per joined room, for the life of the window. Draws nothing. */
export function RoomSessions() {
  useEffect(() => {
    const manager = new RoomSessionManager();
    manager.start();
    return () => manager.dispose();
  }, []);
  return null;
}
