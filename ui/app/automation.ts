// Lets browser and desktop tests drive the stores when the page is controlled
// by automation (navigator.webdriver, set by WebDriver and by Playwright's
// Chromium; never in a user's session). Pages get no extra power from it: any
// script of the page's own origin can already call these actions.
import { gifServiceStore } from '../chat/composer/gif/gifService';
import { attentionStore } from '../state/attention/attentionStore';
import { setRoomListUrlOverride } from '../browser/discovery';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { toasts } from '../notify/toasts';
import { startGate } from '../session/startGate';
import { faultStore } from '../shared/faults';
import { modalStore } from '../state/modalStore';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { roomStatusStore } from '../state/rooms/connectionStatus';
import { joinChatroom, leaveChatroom } from '../state/rooms/rooms';
import { usersStore } from '../state/users/usersStore';

export interface AutomationHooks {
  joinChatroom: typeof joinChatroom;
  leaveChatroom: typeof leaveChatroom;
  /** Points discovery at a room-list service of the test's own (null: the built-in address). */
  setRoomListUrl: typeof setRoomListUrlOverride;
  /** Makes these screens (page ids) throw while they draw; [] mends them. */
  failScreens(screens: string[]): void;
  /** Makes message rows whose text holds `text` throw while they draw; '' mends them. */
  failRowsWith(text: string): void;
  /** Why room sessions wait, if they do (the start gate's holds). */
  startGateWaitingFor: typeof startGate.waitingFor;
  stores: {
    preferences: typeof preferences;
    openChatroomsStore: typeof openChatroomsStore;
    publicChatStore: typeof publicChatStore;
    privateChatStore: typeof privateChatStore;
    usersStore: typeof usersStore;
    modalStore: typeof modalStore;
    chatroomsStore: typeof chatroomsStore;
    roomStatusStore: typeof roomStatusStore;
    attentionStore: typeof attentionStore;
    /** The notices inside the window (tests show one to see where it lands). */
    toasts: typeof toasts.store;
    /** Tests point the GIF picker at a fake service on loopback. */
    gifServiceStore: typeof gifServiceStore;
  };
}

declare global {
  interface Window {
    __velmoraAutomation?: AutomationHooks;
  }
}

export function installAutomationHooks(): void {
  if (typeof navigator === 'undefined' || navigator.webdriver !== true) return;
  window.__velmoraAutomation = Object.freeze({
    joinChatroom,
    leaveChatroom,
    setRoomListUrl: setRoomListUrlOverride,
    startGateWaitingFor: () => startGate.waitingFor(),
    failScreens: (screens: string[]) => faultStore.setState({ screens: [...screens] }),
    failRowsWith: (text: string) => faultStore.setState({ rowText: String(text) }),
    stores: Object.freeze({
      preferences,
      openChatroomsStore,
      publicChatStore,
      privateChatStore,
      usersStore,
      modalStore,
      chatroomsStore,
      roomStatusStore,
      attentionStore,
      gifServiceStore,
      toasts: toasts.store,
    }),
  });
}
