// Start-up: the rooms joined when the program was last closed are joined
// again, in the same order, and the one that was on screen is shown again
// (unless "Volver a entrar en las salas al iniciar" is off). From then on
// every join, leave and room switch is remembered, and once more when the
// page goes away. A room that cannot be reached goes through its session's
// usual back-off; each room connects on its own, so none holds up the others.
import { useEffect } from 'react';
import { useLocation } from 'wouter';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences } from '../state/profile/preferences';
import { joinChatroom } from '../state/rooms/rooms';
import { readRememberedRooms, rememberRooms, type RememberedRooms } from '../state/rooms/roomsAtStart';
import { normalizePath, ROUTES } from '../shared/paths';

/** Joins the remembered rooms in order; returns the one to show, or null. */
export function restoreRooms(remembered: RememberedRooms | null): string | null {
  if (!remembered) return null;
  for (const room of remembered.rooms) joinChatroom(room);
  if (remembered.current) openChatroomsStore.getState().setCurrentChatroomId(remembered.current);
  return remembered.current;
}

/** Remembers the joined rooms at every change and when the page goes away; returns the stop function. */
export function watchJoinedRooms(storage?: Storage): () => void {
  const unsubscribe = openChatroomsStore.subscribe((state, previous) => {
    if (state.openChatrooms !== previous.openChatrooms || state.currentChatroomId !== previous.currentChatroomId) {
      rememberRooms(state, storage);
    }
  });
  const lastWrite = () => rememberRooms(openChatroomsStore.getState(), storage);
  window.addEventListener('pagehide', lastWrite);
  window.addEventListener('beforeunload', lastWrite);
  return () => {
    unsubscribe();
    window.removeEventListener('pagehide', lastWrite);
    window.removeEventListener('beforeunload', lastWrite);
  };
}

export function RoomsAtStart() {
  const [location, navigate] = useLocation();
  useEffect(() => {
    let stop: () => void = () => {};
    const begin = () => {
      const shown = preferences.getState().rejoinRoomsAtStart ? restoreRooms(readRememberedRooms()) : null;
      // Only from the start page: a window opened on another page stays there.
      if (shown !== null && normalizePath(location) === ROUTES.home) navigate(ROUTES.chatroom, { replace: true });
      stop = watchJoinedRooms();
    };
    if (preferences.getState().storeIsReady) {
      begin();
    } else {
      const unsubscribe = preferences.subscribe((s) => {
        if (!s.storeIsReady) return;
        unsubscribe();
        begin();
      });
      stop = unsubscribe;
    }
    return () => stop();
    // Once, at start: the location of that moment decides.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return null;
}
