// The rail's "Amigos": where each friend is among the joined rooms, and a
// private conversation opened in the room chosen there.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Router } from 'wouter';
import { memoryLocation } from 'wouter/memory-location';
import { attentionStore, initialAttentionData } from '../state/attention/attentionStore';
import { encode } from '../state/profile/identity';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { usersStore } from '../state/users/usersStore';
import { userRecord } from '../tests/userRecord';
import { FriendsButton } from './FriendsPanel';

const LOBBY = '127.0.0.1:5000';
const MUSIC = '127.0.0.1:6000';

beforeEach(() => {
  resetRoomStores();
  attentionStore.setState({ ...initialAttentionData(), friends: ['ana', 'bob'] });
  joinChatroom({ id: LOBBY, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  joinChatroom({ id: MUSIC, name: 'Música', ip: '127.0.0.1', port: 6000 });
  usersStore.getState().addUser({ id: LOBBY, ...userRecord('ana', { level: 0 }) });
  usersStore.getState().addUser({ id: MUSIC, ...userRecord('ana', { level: 0 }) });
});
afterEach(() => {
  cleanup();
  attentionStore.setState({ ...initialAttentionData() });
});

describe('friends panel', () => {
  it('lists each friend with their rooms; a room opens a private conversation there and the panel closes', () => {
    const location = memoryLocation({ path: '/chats', record: true });
    render(
      <Router hook={location.hook}>
        <FriendsButton />
      </Router>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Amigos' }));
    const dialog = screen.getByRole('dialog', { name: 'Amigos' });
    const [ana, bob] = within(dialog).getAllByTestId('friend-entry');
    expect(
      within(ana)
        .getAllByTestId('friend-room')
        .map((b) => b.textContent),
    ).toEqual(['Lobby', 'Música']);
    expect(bob.textContent).toContain('No está en tus salas');

    fireEvent.click(within(ana).getByRole('button', { name: 'Privado con ana en Música' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(openChatroomsStore.getState().currentChatroomId).toBe(MUSIC);
    expect(usersStore.getState().privateChatActive).toMatchObject({ id: MUSIC, userId: encode('ana'), username: 'ana' });
    expect(location.history?.at(-1)).toBe('/chats/chatroom');
  });

  it('closes on Escape with the focus back on its button', () => {
    render(<FriendsButton />);
    const button = screen.getByRole('button', { name: 'Amigos' });
    button.focus();
    fireEvent.click(button);
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(button);
  });
});
