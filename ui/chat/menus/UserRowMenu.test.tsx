// A user row's context menu in the room view: opened by a right press or from
// the keyboard, moved through with the arrows, closed by Escape with the focus
// back on the row, and its entries act on the row's user.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { encode } from '../../state/profile/identity';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../../state/profile/preferences';
import { joinChatroom, resetRoomStores } from '../../state/rooms/rooms';
import { usersStore } from '../../state/users/usersStore';
import { userRecord } from '../../tests/userRecord';
import { pretendWideWindow } from '../../tests/wideWindow';
import { RoomView } from '../RoomView';

const ROOM = '127.0.0.1:5000';
const NAME = 'José María ★';

const row = () => document.querySelector<HTMLButtonElement>(`[data-testid="user-row"][data-user-id="${encode(NAME)}"]`)!;
const menu = () => screen.queryByTestId('user-row-menu');
const focused = () => document.activeElement?.textContent?.trim();

beforeEach(() => {
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'yo', userId: encode('yo') });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  usersStore.getState().addUser({ id: ROOM, ...userRecord(NAME, { level: 0 }) });
  Element.prototype.scrollIntoView = () => {};
  pretendWideWindow();
  render(<RoomView />);
});

afterEach(() => cleanup());

describe('user row menu', () => {
  it.each([
    ['a right press', () => fireEvent.contextMenu(row(), { clientX: 40, clientY: 60 })],
    ['Shift+F10', () => fireEvent.keyDown(row(), { key: 'F10', shiftKey: true })],
    ['the menu key', () => fireEvent.keyDown(row(), { key: 'ContextMenu' })],
  ])('%s opens it, named by the user, with the focus on its first entry', (_, open) => {
    row().focus();
    open();
    expect(menu()).not.toBeNull();
    expect(screen.getByRole('menu', { name: NAME })).toBe(menu());
    expect(row().getAttribute('aria-expanded')).toBe('true');
    expect(focused()).toBe('Ver perfil');
  });

  it('the arrows move among its entries; Escape closes it, gives the focus back to the row and leaves the room view as it was', () => {
    row().focus();
    fireEvent.keyDown(row(), { key: 'ContextMenu' });
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(focused()).toBe('Privado');
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(focused()).toBe('Añadir a amigos');
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(focused()).toBe('Ignorar siempre');
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(focused()).toBe('Ver perfil');
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(menu()).toBeNull();
    expect(document.activeElement).toBe(row());
    expect(usersStore.getState().userDetail.openWindow).toBe(false);
  });

  it('"Ver perfil" opens the card of the row\'s user; "Privado" opens a conversation with them', () => {
    fireEvent.contextMenu(row());
    fireEvent.click(screen.getByRole('menuitem', { name: 'Ver perfil' }));
    expect(menu()).toBeNull();
    expect(screen.getByTestId('user-detail-name').textContent).toBe(NAME);
    fireEvent.click(screen.getByTestId('user-detail-close'));

    fireEvent.contextMenu(row());
    fireEvent.click(screen.getByRole('menuitem', { name: 'Privado' }));
    expect(usersStore.getState().privateChatActive).toMatchObject({ id: ROOM, userId: encode(NAME), username: NAME });
  });

  it('a press outside closes it without taking the focus back', () => {
    fireEvent.contextMenu(row());
    fireEvent.mouseDown(document.body);
    expect(menu()).toBeNull();
  });
});
