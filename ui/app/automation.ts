// Lets browser and desktop tests drive the stores when the page is controlled
// by automation (navigator.webdriver, set by WebDriver and by Playwright's
// Chromium; never in a user's session). Pages get no extra power from it: any
// script of the page's own origin can already call these actions.
import { gifServiceStore } from '../chat/composer/gif/gifService';
import { setRoomListUrlOverride } from '../browser/discovery';
import { chatroomsStore } from '../state/chatroomsStore';
import { modalStore } from '../state/modalStore';
import { openChatroomsStore } from '../state/openChatroomsStore';
import { preferences } from '../state/preferences';
import { privateChatStore } from '../state/privateChatStore';
import { publicChatStore } from '../state/publicChatStore';
import { roomStatusStore } from '../state/roomStatusStore';
import { joinChatroom, leaveChatroom } from '../state/rooms';
import { usersStore } from '../state/usersStore';

export interface AutomationHooks {
  joinChatroom: typeof joinChatroom;
  leaveChatroom: typeof leaveChatroom;
  /** Points discovery at a room-list service of the test's own (null: the built-in address). */
  setRoomListUrl: typeof setRoomListUrlOverride;
  stores: {
    preferences: typeof preferences;
    openChatroomsStore: typeof openChatroomsStore;
    publicChatStore: typeof publicChatStore;
    privateChatStore: typeof privateChatStore;
    usersStore: typeof usersStore;
    modalStore: typeof modalStore;
    chatroomsStore: typeof chatroomsStore;
    roomStatusStore: typeof roomStatusStore;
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
    stores: Object.freeze({
      preferences,
      openChatroomsStore,
      publicChatStore,
      privateChatStore,
      usersStore,
      modalStore,
      chatroomsStore,
      roomStatusStore,
      gifServiceStore,
    }),
  });
}
