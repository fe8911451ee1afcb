// Friends and lasting ignores from the room view: the card's and the row
// menu's choices, stars and friends first in the user list.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { attentionStore, initialAttentionData, MAX_FRIENDS } from '../../state/attention/attentionStore';
import { encode } from '../../state/profile/identity';
import { defaultPreferences, preferences } from '../../state/profile/preferences';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../../state/rooms/rooms';
import { usersStore } from '../../state/users/usersStore';
import { toasts } from '../../notify/toasts';
import { userRecord } from '../../tests/userRecord';
import { RoomView } from '../RoomView';
import { pretendWideWindow } from '../../tests/wideWindow';

const ROOM = '127.0.0.1:5000';

const names = () => screen.getAllByTestId('user-name').map((n) => n.textContent);
const row = (name: string) => document.querySelector<HTMLButtonElement>(`[data-testid="user-row"][data-user-id="${encode(name)}"]`)!;

beforeEach(() => {
  resetRoomStores();
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'yo', userId: encode('yo') });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  for (const name of ['eva', 'ana', 'zoe']) usersStore.getState().addUser({ id: ROOM, ...userRecord(name, { level: 0 }) });
  Element.prototype.scrollIntoView = () => {};
  pretendWideWindow();
});

afterEach(() => {
  cleanup();
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
});

describe('friends in the room view', () => {
  it('"Añadir a amigos" on the card stars the user and lists them first; "Quitar de amigos" undoes it', () => {
    render(<RoomView />);
    expect(names()).toEqual(['eva', 'ana', 'zoe']);
    fireEvent.click(row('zoe'));
    fireEvent.click(screen.getByRole('button', { name: 'Añadir a amigos' }));
    expect(attentionStore.getState().friends).toEqual(['zoe']);
    expect(names()).toEqual(['Amigo: zoe', 'eva', 'ana']);
    expect(within(row('zoe')).getByTestId('friend-star')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Quitar de amigos' }));
    expect(attentionStore.getState().friends).toEqual([]);
    expect(names()).toEqual(['eva', 'ana', 'zoe']);
  });

  it('the row menu adds a friend and ignores always; a full list says so and adds nothing', () => {
    render(<RoomView />);
    fireEvent.contextMenu(row('ana'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Ignorar siempre' }));
    expect(attentionStore.getState().ignored).toEqual(['ana']);
    fireEvent.contextMenu(row('ana'));
    expect(screen.getByRole('menuitem', { name: 'Dejar de ignorar' })).toBeTruthy();

    for (let i = 0; i < MAX_FRIENDS; i++) attentionStore.getState().addFriend(`f${i}`);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Añadir a amigos' }));
    expect(attentionStore.getState().friends).not.toContain('ana');
    expect(toasts.store.getState().shown.map((n) => n.text)).toContain(`La lista está llena (${MAX_FRIENDS} como máximo)`);
  });
});
