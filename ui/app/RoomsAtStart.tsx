// Start-up: the rooms joined when the program was last closed are joined
// again, in the same order, and the one that was on screen is shown again
// (unless "Volver a entrar en las salas al iniciar" is off). From then on
// every join, leave and room switch is remembered, and once more when the
// page goes away. A room that cannot be reached goes through its session's
// usual back-off; each room connects on its own, so none holds up the others.
// After a start that failed, no room is entered: a notice offers to enter
// them again, and until then the start gate holds every room session (a room
// the person joins meanwhile lifts the hold, since that is their word).
import { useEffect } from 'react';
import { useLocation } from 'wouter';
import { t } from '../i18n';
import { PRODUCT_NAME } from '../notify/notify';
import { showToast } from '../notify/toasts';
import { START_CONDITIONS, startGate, type StartGate } from '../session/startGate';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences } from '../state/profile/preferences';
import { joinChatroom } from '../state/rooms/rooms';
import { readRememberedRooms, rememberRooms, type RememberedRooms } from '../state/rooms/roomsAtStart';
import { normalizePath, ROUTES } from '../shared/paths';
import { startMarker, type StartMarker } from './startMarker';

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

const checked = new WeakMap<StartMarker, Promise<boolean> | boolean>();
const noticeShown = new WeakSet<StartMarker>();

/**
 * Asks once per marker how the last start went, holding every room session
 * while the answer is not known and, when it failed, until the person enters
 * rooms. The answer is a value when known at once (a component mounted twice
 * asks once).
 */
export function checkLastStart(marker: StartMarker, gate: StartGate): boolean | Promise<boolean> {
  const known = checked.get(marker);
  if (known !== undefined) return known;
  const settle = (failed: boolean) => {
    if (failed) gate.hold(START_CONDITIONS.lastStartFailed, 'the last start did not finish; rooms wait until the person enters them');
    checked.set(marker, failed);
    return failed;
  };
  const answer = marker.lastStartFailed();
  if (typeof answer === 'boolean') return settle(answer);
  const release = gate.hold(START_CONDITIONS.lastStartFailed, 'asking how the last start went');
  const later = answer.then(settle).finally(release);
  checked.set(marker, later);
  return later;
}

export function RoomsAtStart({ marker = startMarker, gate = startGate }: { marker?: StartMarker; gate?: StartGate } = {}) {
  const [location, navigate] = useLocation();
  useEffect(() => {
    let stop: () => void = () => {};
    let ended = false;
    // Before the room sessions mount (they are later siblings), so that the
    // hold is in place before the gate can open.
    const lastStart = checkLastStart(marker, gate);
    const fromStartPage = normalizePath(location) === ROUTES.home;
    const rememberFromNowOn = () => {
      stop = watchJoinedRooms();
    };
    const beginAfterFailure = () => {
      // The rooms of the last run stay remembered until the person enters
      // these or others; a room joined meanwhile is the person's word.
      const unsubscribe = openChatroomsStore.subscribe((state, previous) => {
        if (state.openChatrooms === previous.openChatrooms) return;
        unsubscribe();
        gate.releaseAll(START_CONDITIONS.lastStartFailed);
        rememberFromNowOn();
        rememberRooms(state);
      });
      stop = unsubscribe;
      if (!gate.isHeld(START_CONDITIONS.lastStartFailed) || noticeShown.has(marker)) return;
      noticeShown.add(marker);
      showToast({
        title: PRODUCT_NAME,
        text: t('start.failedNotice'),
        kind: 'info',
        duration: null,
        action: {
          label: t('start.rejoinRooms'),
          run: () => {
            gate.releaseAll(START_CONDITIONS.lastStartFailed);
            const shown = restoreRooms(readRememberedRooms());
            if (shown !== null) navigate(ROUTES.chatroom);
          },
        },
      });
    };
    const beginAsUsual = () => {
      const shown = preferences.getState().rejoinRoomsAtStart ? restoreRooms(readRememberedRooms()) : null;
      // Only from the start page: a window opened on another page stays there.
      if (shown !== null && fromStartPage) navigate(ROUTES.chatroom, { replace: true });
      rememberFromNowOn();
    };
    const begin = (failed: boolean) => (failed ? beginAfterFailure() : beginAsUsual());
    const whenPreferencesReady = (then: () => void) => {
      if (preferences.getState().storeIsReady) return then();
      const unsubscribe = preferences.subscribe((s) => {
        if (!s.storeIsReady) return;
        unsubscribe();
        then();
      });
      stop = unsubscribe;
    };
    whenPreferencesReady(() => {
      if (typeof lastStart === 'boolean') return begin(lastStart);
      void lastStart.then((failed) => {
        if (!ended) begin(failed);
      });
    });
    return () => {
      ended = true;
      stop();
    };
    // Once, at start: the location of that moment decides.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return null;
}
