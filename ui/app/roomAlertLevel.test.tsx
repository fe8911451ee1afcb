// A room's alert level chosen in the room menu: ticked there, kept for the
// room, and shown on its rail entry.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { RoomView } from '../chat/RoomView';
import { attentionStore, initialAttentionData } from '../state/attention/attentionStore';
import { encode } from '../state/profile/identity';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import { publicChatStore } from '../state/lines/publicChatStore';
import { unreadStore } from '../state/lines/unreadMarks';
import { AppFrame } from './AppFrame';
import { pretendWideWindow } from '../tests/wideWindow';

const ROOM = '127.0.0.1:5000';

beforeEach(() => {
  resetRoomStores();
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'yo', userId: encode('yo') });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  Element.prototype.scrollIntoView = () => {};
  pretendWideWindow();
});

afterEach(() => {
  cleanup();
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
});

describe('alert level from the room menu', () => {
  it('"Sin avisos" is ticked, kept for the room, and named on its rail entry by a crossed-out bell', () => {
    render(
      <AppFrame path="/chats/chatroom">
        <RoomView />
      </AppFrame>,
    );
    const railEntry = () => document.querySelector(`[data-testid="room-button"][data-room-id="${ROOM}"]`)!;
    expect(within(railEntry() as HTMLElement).queryByTestId('room-level-mark')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Opciones de la sala' }));
    fireEvent.click(screen.getByRole('menuitemradio', { name: 'Sin avisos' }));
    expect(attentionStore.getState().roomLevels).toEqual({ [ROOM]: 'none' });
    expect(railEntry().textContent).toContain(', Sin avisos');
    fireEvent.click(screen.getByRole('button', { name: 'Opciones de la sala' }));
    expect(screen.getByRole('menuitemradio', { name: 'Sin avisos' }).getAttribute('aria-checked')).toBe('true');
    expect(screen.getByRole('menuitemradio', { name: 'Todo' }).getAttribute('aria-checked')).toBe('false');
  });
});

describe('marks at "Sin avisos"', () => {
  it('unread lines show as a dot, without a number; mentions still count in red', () => {
    const OTHER = '127.0.0.1:6000';
    joinChatroom({ id: OTHER, name: 'Otra', ip: '127.0.0.1', port: 6000 });
    attentionStore.getState().setRoomLevel({ id: OTHER, level: 'none' });
    render(
      <AppFrame path="/chats/chatroom">
        <RoomView />
      </AppFrame>,
    );
    act(() => {
      for (let i = 0; i < 3; i++) publicChatStore.getState().addMessage({ id: OTHER, type: 'PUBLICMESSAGE', user: 'ana', text: `línea ${i}` });
      unreadStore.getState().addMention({ id: OTHER, user: 'ana' });
    });
    const entry = document.querySelector<HTMLElement>(`[data-testid="room-button"][data-room-id="${OTHER}"]`)!;
    expect(within(entry).getByTestId('unread-dot')).toBeTruthy();
    expect(within(entry).queryByTestId('unread-lines')).toBeNull();
    expect(within(entry).getByTestId('unread-personal').textContent).toBe('1');
    expect(entry.textContent).toContain('mensajes sin leer');
    expect(entry.textContent).not.toContain('3 mensajes sin leer');
  });
});

describe('a level across leaving and joining', () => {
  it('stays with the room identity when the room is left and joined again', () => {
    attentionStore.getState().setRoomLevel({ id: ROOM, level: 'mentions' });
    leaveChatroom(ROOM);
    joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
    expect(attentionStore.getState().roomLevels).toEqual({ [ROOM]: 'mentions' });
  });
});
