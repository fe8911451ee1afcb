// The window's keyboard shortcuts (shortcuts.ts) applied to the stores: a
// room shortcut puts that joined room on screen (and opens the room view);
// a tab shortcut moves through the room's public lines and its private
// conversations, in the order of their tabs.
import { useEffect } from 'react';
import { useLocation } from 'wouter';
import { currentActiveConversation } from '../state/users/activeConversation';
import { minimiseConversation, selectConversation } from '../state/users/conversations';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { privateChatStore } from '../state/lines/privateChatStore';
import { isRoomPath, normalizePath, ROUTES } from '../shared/paths';
import { shortcutFor, stepAround, type ShortcutAction } from './shortcuts';

/** Carries out a shortcut; false when it has nothing to do (the key then keeps its usual meaning). */
export function applyShortcut(action: ShortcutAction, path: string, navigate: (to: string) => void): boolean {
  const { openChatrooms, currentChatroomId, setCurrentChatroomId } = openChatroomsStore.getState();
  const show = (id: string) => {
    if (id !== currentChatroomId) setCurrentChatroomId(id);
    if (!isRoomPath(path)) navigate(ROUTES.chatroom);
  };
  switch (action.kind) {
    case 'room': {
      const room = openChatrooms[action.index];
      if (!room) return false;
      show(room.id);
      return true;
    }
    case 'roomStep': {
      const at = openChatrooms.findIndex((r) => r.id === currentChatroomId);
      const next = stepAround(at, openChatrooms.length, action.step);
      if (next === null) return false;
      show(openChatrooms[next].id);
      return true;
    }
    case 'tabStep': {
      if (!isRoomPath(path) || currentChatroomId === null) return false;
      const conversations = privateChatStore.getState().list[currentChatroomId] ?? [];
      if (conversations.length === 0) return false;
      // Place 0 is the room's public lines, then one place per tab.
      const active = currentActiveConversation();
      const at = active ? 1 + conversations.findIndex((c) => c.userId === active.userId) : 0;
      const next = stepAround(at, conversations.length + 1, action.step);
      if (next === null) return false;
      if (next === 0) {
        if (active) minimiseConversation({ id: currentChatroomId, userId: active.userId });
      } else {
        const { userId, username } = conversations[next - 1];
        selectConversation({ id: currentChatroomId, userId, username });
      }
      return true;
    }
  }
}

/** Listens for the shortcuts while the frame exists. */
export function useShortcuts(): void {
  const [location, navigate] = useLocation();
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const action = shortcutFor(event);
      if (action && applyShortcut(action, normalizePath(location), navigate)) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [location, navigate]);
}
