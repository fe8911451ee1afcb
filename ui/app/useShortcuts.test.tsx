// The keyboard shortcuts on the real stores: which room or tab each key
// shows, and that they reach the frame from anywhere in the window.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Router } from 'wouter';
import { memoryLocation } from 'wouter/memory-location';
import { currentActiveConversation } from '../state/users/activeConversation';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { usersStore } from '../state/users/usersStore';
import { AppFrame } from './AppFrame';
import { applyShortcut } from './useShortcuts';

const ids = ['127.0.0.1:5001', '127.0.0.1:5002', '127.0.0.1:5003'];
const current = () => openChatroomsStore.getState().currentChatroomId;
const ana = { userId: 'a'.repeat(40), username: 'ana' };
const bob = { userId: 'b'.repeat(40), username: 'bob' };

beforeEach(() => {
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  ids.forEach((id, k) => joinChatroom({ id, name: `Sala ${k + 1}`, ip: '127.0.0.1', port: 5001 + k }));
});

afterEach(() => cleanup());

describe('room shortcuts', () => {
  it('Alt+N shows the room in place N and opens the room view; a place with no room does nothing', () => {
    const went: string[] = [];
    expect(applyShortcut({ kind: 'room', index: 1 }, '/chats', (to) => went.push(to))).toBe(true);
    expect(current()).toBe(ids[1]);
    expect(went).toEqual(['/chats/chatroom']);
    expect(applyShortcut({ kind: 'room', index: 0 }, '/chats/chatroom', (to) => went.push(to))).toBe(true);
    expect(current()).toBe(ids[0]);
    expect(went).toEqual(['/chats/chatroom']);
    expect(applyShortcut({ kind: 'room', index: 3 }, '/chats/chatroom', (to) => went.push(to))).toBe(false);
    expect(current()).toBe(ids[0]);
  });

  it('Ctrl+PageDown / Ctrl+PageUp step through the joined rooms, round at both ends', () => {
    const steps: [-1 | 1, string][] = [
      [1, ids[0]], // none on screen: the first
      [1, ids[1]],
      [1, ids[2]],
      [1, ids[0]],
      [-1, ids[2]],
      [-1, ids[1]],
    ];
    for (const [step, expected] of steps) {
      applyShortcut({ kind: 'roomStep', step }, '/chats/chatroom', () => {});
      expect(current()).toBe(expected);
    }
  });

  it('with no joined room nothing happens', () => {
    resetRoomStores();
    expect(applyShortcut({ kind: 'roomStep', step: 1 }, '/chats', () => {})).toBe(false);
  });
});

describe('tab shortcuts', () => {
  beforeEach(() => {
    openChatroomsStore.getState().setCurrentChatroomId(ids[0]);
    for (const peer of [ana, bob]) privateChatStore.getState().createUserChatSpace({ id: ids[0], ...peer });
  });

  const on = () => currentActiveConversation()?.username ?? 'public';

  it('Ctrl+Tab goes public → ana → bob → public; Ctrl+Shift+Tab the other way', () => {
    const seen: string[] = [];
    for (const step of [1, 1, 1, -1, -1] as const) {
      applyShortcut({ kind: 'tabStep', step }, '/chats/chatroom', () => {});
      seen.push(on());
    }
    expect(seen).toEqual(['ana', 'bob', 'public', 'bob', 'ana']);
  });

  it('selecting a tab clears its unread mark', () => {
    privateChatStore.getState().setHasNewMessages({ id: ids[0], userId: ana.userId, value: true });
    applyShortcut({ kind: 'tabStep', step: 1 }, '/chats/chatroom', () => {});
    expect(privateChatStore.getState().hasNewMessages[ids[0] + ana.userId]).toBe(false);
  });

  it('does nothing outside the room view or in a room without conversations', () => {
    expect(applyShortcut({ kind: 'tabStep', step: 1 }, '/chats', () => {})).toBe(false);
    openChatroomsStore.getState().setCurrentChatroomId(ids[1]);
    expect(applyShortcut({ kind: 'tabStep', step: 1 }, '/chats/chatroom', () => {})).toBe(false);
    expect(usersStore.getState().privateChatActive.userId).toBe('');
  });
});

describe('in the frame', () => {
  it('a key pressed in an input reaches the shortcuts, and is not typed; composing keys are left alone', () => {
    const memory = memoryLocation({ path: '/chats/chatroom', record: true });
    const { getByTestId } = render(
      <Router hook={memory.hook}>
        <AppFrame path="/chats/chatroom">
          <input data-testid="field" />
        </AppFrame>
      </Router>,
    );
    const field = getByTestId('field');
    const composing = new KeyboardEvent('keydown', { key: '3', code: 'Digit3', altKey: true, bubbles: true, cancelable: true, isComposing: true });
    act(() => void field.dispatchEvent(composing));
    expect(current()).toBeNull();
    let accepted = true;
    act(() => {
      accepted = fireEvent.keyDown(field, { key: '3', code: 'Digit3', altKey: true });
    });
    expect(current()).toBe(ids[2]);
    expect(accepted).toBe(false); // default prevented
    act(() => void fireEvent.keyDown(field, { key: 'PageUp', ctrlKey: true }));
    expect(current()).toBe(ids[1]);
  });
});
