// A room's alert level chosen in the room menu: ticked there, kept for the
// room, and shown on its rail entry.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { RoomView } from '../chat/RoomView';
import { attentionStore, initialAttentionData } from '../state/attention/attentionStore';
import { encode } from '../state/profile/identity';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { AppFrame } from './AppFrame';

const ROOM = '127.0.0.1:5000';

beforeEach(() => {
  resetRoomStores();
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'yo', userId: encode('yo') });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  Element.prototype.scrollIntoView = () => {};
  window.matchMedia = ((query: string) => ({
    matches: true,
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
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
