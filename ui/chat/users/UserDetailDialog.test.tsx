// The user list and the user card, drawn from the stores: rows, pictures,
// level colours, the card's commands with their packets, the buzz pause,
// Kick and Ban by the own level, and focus while the card is open.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { connectionPoolStore } from '../../session/connectionPoolStore';
import { encode } from '../../state/profile/identity';
import { loginNamesStore } from '../../state/rooms/loginNames';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../../state/profile/preferences';
import { joinChatroom, resetRoomStores } from '../../state/rooms/rooms';
import type { UserRecord } from '../../state/types';
import { usersStore } from '../../state/users/usersStore';
import { CONNECTED, RECONNECTING, roomStatusStore } from '../../state/rooms/connectionStatus';
import { publicChatStore } from '../../state/lines/publicChatStore';
import { NOT_CONNECTED_NOTICE } from '../../session/outgoing';
import { RoomView } from '../RoomView';
import { buzzesOffReason } from './UserDetailDialog';
import { userRecord } from '../../tests/userRecord';
import type { SendRefusal } from '../../session/transport';
import { pretendWideWindow } from '../../tests/wideWindow';

vi.mock('../../notify/notify', () => ({ notify: vi.fn(async () => {}) }));
const { notify } = await import('../../notify/notify');

const ROOM = '127.0.0.1:5000';
const OTHER = '127.0.0.1:5001';
const PICTURE = 'data:image/png;base64,iVBORw0KGgo=';
const originalSend = connectionPoolStore.getState().sendMessage;
const sent = vi.fn();

function addUsers(room: string, ...list: UserRecord[]) {
  for (const u of list) usersStore.getState().addUser({ id: room, ...u });
}

const row = (name: string) => document.querySelector<HTMLButtonElement>(`[data-testid="user-row"][data-user-id="${encode(name)}"]`)!;
const button = (id: string) => screen.getByTestId(`user-detail-${id}`) as HTMLButtonElement;
const packets = () =>
  sent.mock.calls.map(([args]) => {
    const { id, packet } = args as { id: string; packet: string };
    return { id, packet };
  });

beforeEach(() => {
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'yo', userId: encode('yo') });
  connectionPoolStore.setState({ sendMessage: sent });
  sent.mockReset();
  vi.mocked(notify).mockClear();
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  joinChatroom({ id: OTHER, name: 'Patio', ip: '127.0.0.1', port: 5001 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  roomStatusStore.getState().setRoomStatus({ id: ROOM, status: CONNECTED });
  roomStatusStore.getState().setRoomStatus({ id: OTHER, status: CONNECTED });
  Element.prototype.scrollIntoView = () => {};
  // A wide window: the user list is the sidebar.
  pretendWideWindow();
});

afterEach(() => {
  cleanup();
  connectionPoolStore.setState({ sendMessage: originalSend });
  vi.useRealTimers();
});

describe('user list', () => {
  it('lists users in arrival order with level colours, initials or picture, and the personal message in capitals', () => {
    addUsers(
      ROOM,
      userRecord('zoe', { level: 3, avatar: PICTURE, personalMessage: '\u000304hola \u0006mundo' }),
      userRecord('ana', { level: 6 }),
      userRecord('🎈globo', { level: 1, avatar: 'https://host/x?data:image' }),
    );
    render(<RoomView />);
    const rows = screen.getAllByTestId('user-row');
    expect(rows.map((r) => r.querySelector('[data-testid="user-name"]')!.textContent)).toEqual(['zoe', 'ana', '🎈globo']);
    expect(row('zoe').querySelector<HTMLElement>('[data-testid="user-name"]')!.style.color).toBe('rgb(251, 44, 54)');
    // Level 6 takes the theme's text colour, not an inline one.
    expect(row('ana').querySelector<HTMLElement>('[data-testid="user-name"]')!.style.color).toBe('');
    expect(row('zoe').querySelector('img')!.getAttribute('src')).toBe(PICTURE);
    expect(row('ana').querySelector('[data-testid="user-initials"]')!.textContent).toBe('AN');
    // A text that merely contains "data:image" is never loaded.
    expect(row('🎈globo').querySelector('img')).toBeNull();
    expect(row('🎈globo').querySelector('[data-testid="user-initials"]')!.textContent).toBe('🎈G');
    const message = row('zoe').querySelector<HTMLElement>('[data-testid="user-personal-message"]')!;
    expect(message.textContent).toBe('hola mundo');
    expect(message.querySelector<HTMLElement>('[data-run="text"], span span')!.style.textTransform).toBe('uppercase');
  });

  it("draws only the current room's users", () => {
    addUsers(ROOM, userRecord('ana'));
    addUsers(OTHER, userRecord('beto'));
    render(<RoomView />);
    expect(screen.getAllByTestId('user-row')).toHaveLength(1);
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(screen.getAllByTestId('user-row').map((r) => r.textContent)).toEqual(['BEbeto']);
  });
});

describe('user card', () => {
  it('opens from a row with the default picture, the name and the personal message as plain text', () => {
    addUsers(ROOM, userRecord('ana', { personalMessage: '\u000304roja \u0006negrita\u0006 \u000512fondo' }));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    expect(usersStore.getState().userDetail).toMatchObject({ id: ROOM, openWindow: true, user: { username: 'ana' } });
    const card = screen.getByTestId('user-detail');
    expect(card.querySelector('img')!.getAttribute('src')).toBe('/default.png');
    expect(screen.getByTestId('user-detail-name').textContent).toBe('ana');
    expect(screen.getByTestId('user-detail-message').textContent).toBe('roja negrita fondo');
    // The list row of the same user shows initials for the default picture.
    expect(row('ana').querySelector('img')).toBeNull();
  });

  it.each([
    ['no entry of our own', [userRecord('ana', { level: 5 })], false, false],
    ['our level 0', [userRecord('ana', { level: 5 }), userRecord('yo', { level: 0 })], false, false],
    ['our level 5', [userRecord('ana', { level: 0 }), userRecord('yo', { level: 5 })], true, true],
    // A moderator kicks; banning for good is an administrator's.
    ['our level 1', [userRecord('ana', { level: 3 }), userRecord('yo', { level: 1 })], true, false],
    ['our level 2', [userRecord('ana', { level: 3 }), userRecord('yo', { level: 2 })], true, true],
  ])('Kick and Ban with %s: kick %s, ban %s', (_, users, kick, ban) => {
    addUsers(ROOM, ...users);
    // Our level in another room does not count.
    addUsers(OTHER, userRecord('yo', { level: kick ? 0 : 4 }));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    expect(button('kick').disabled).toBe(!kick);
    expect(button('ban').disabled).toBe(!ban);
    expect(button('kick').className).toContain(kick ? 'cursor-pointer' : 'opacity-25');
  });

  it('after a nickname change the own level follows the name the room knows until it logged in again', () => {
    // The room logged us in as "yo" (a moderator there); the new nickname "nuevo" is not known to it yet.
    loginNamesStore.getState().setLoginName({ id: ROOM, name: 'yo' });
    preferences.setState({ username: 'nuevo', userId: encode('nuevo') });
    addUsers(ROOM, userRecord('ana'), userRecord('yo', { level: 2 }));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    expect(button('kick').disabled).toBe(false);
    // Logged in again as "nuevo", with no level there.
    act(() => {
      loginNamesStore.getState().setLoginName({ id: ROOM, name: 'nuevo' });
      usersStore.getState().addUser({ id: ROOM, ...userRecord('nuevo', { level: 0 }) });
    });
    expect(button('kick').disabled).toBe(true);
  });

  it('sends each command on the room, says "Comando enviado" and stays open', () => {
    addUsers(ROOM, userRecord('ana'), userRecord('yo', { level: 2 }));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    for (const id of ['ignore', 'unignore']) fireEvent.click(button(id));
    // Kick and Ban ask first; the packet goes on the action's own word.
    for (const [id, word] of [
      ['kick', 'Expulsar'],
      ['ban', 'Banear'],
    ]) {
      fireEvent.click(button(id));
      expect(screen.getByRole('alertdialog').textContent).toContain('ana');
      fireEvent.click(screen.getByRole('button', { name: word }));
      expect(screen.queryByRole('alertdialog')).toBeNull();
    }
    expect(packets()).toEqual([
      { id: ROOM, packet: 'IGNORE:3,1:ana1' },
      { id: ROOM, packet: 'IGNORE:3,1:ana0' },
      { id: ROOM, packet: 'COMMAND:kick ana' },
      { id: ROOM, packet: 'COMMAND:ban ana' },
    ]);
    expect(vi.mocked(notify).mock.calls).toEqual(Array(4).fill(['Comando enviado', { type: 'success' }]));
    expect(screen.queryByTestId('user-detail')).not.toBeNull();
  });

  it('while the room is not connected a command sends nothing, the room says so and nothing is confirmed', () => {
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: RECONNECTING });
    addUsers(ROOM, userRecord('ana'), userRecord('yo', { level: 2 }));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    fireEvent.click(button('ignore'));
    expect(packets()).toEqual([]);
    expect(vi.mocked(notify)).not.toHaveBeenCalled();
    expect(publicChatStore.getState().messages[ROOM].map((m) => m.text)).toEqual([NOT_CONNECTED_NOTICE]);
  });

  it('a command the connection refuses becomes a notice in the room, unconfirmed', () => {
    sent.mockImplementation(({ onRefused }: { onRefused?: (refusal: SendRefusal) => void }) => onRefused?.({ kind: null, reason: 'cerrada' }));
    addUsers(ROOM, userRecord('ana'));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    fireEvent.click(button('ignore'));
    expect(publicChatStore.getState().messages[ROOM].map((m) => m.text)).toEqual(['Not sent: cerrada']);
    expect(vi.mocked(notify)).not.toHaveBeenCalled();
  });

  it('two quick buzzes send one; a press after 3 s sends another; the pause ends with the card', () => {
    vi.useFakeTimers();
    addUsers(ROOM, userRecord('ana'));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    fireEvent.click(button('buzz'));
    fireEvent.click(button('buzz'));
    expect(packets()).toEqual([{ id: ROOM, packet: 'BUZZ:3:ana' }]);
    expect(vi.mocked(notify)).toHaveBeenCalledTimes(1);
    expect(button('buzz').disabled).toBe(true);
    act(() => vi.advanceTimersByTime(2_999));
    expect(button('buzz').disabled).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(button('buzz').disabled).toBe(false);
    fireEvent.click(button('buzz'));
    expect(packets()).toHaveLength(2);
    // Closing the card clears its pending timer (other timers, such as the
    // next animation frame of a list, are not the card's).
    const cleared = vi.spyOn(globalThis, 'clearTimeout');
    fireEvent.click(screen.getByTestId('user-detail-close'));
    expect(cleared).toHaveBeenCalled();
    cleared.mockRestore();
  });

  it('with "Zumbidos" off, "Zumbido" sends nothing and its tooltip says why', () => {
    preferences.setState({ enableBuzzes: false });
    addUsers(ROOM, userRecord('ana'));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    const buzz = button('buzz');
    expect(buzz.getAttribute('aria-disabled')).toBe('true');
    expect(buzz.title).toBe(buzzesOffReason());
    fireEvent.click(buzz);
    expect(packets()).toEqual([]);
    expect(vi.mocked(notify)).not.toHaveBeenCalled();
    // Back on, the same card buzzes.
    act(() => preferences.setState({ enableBuzzes: true }));
    expect(button('buzz').title).toBe('');
    fireEvent.click(button('buzz'));
    expect(packets()).toEqual([{ id: ROOM, packet: 'BUZZ:3:ana' }]);
  });

  it('"Privado" opens the conversation in the content slot and closes the card', () => {
    addUsers(ROOM, userRecord('ana'));
    render(<RoomView />);
    fireEvent.click(row('ana'));
    fireEvent.click(button('pm'));
    expect(screen.queryByTestId('user-detail')).toBeNull();
    expect(screen.getByTestId('conversation-view')).toBeTruthy();
    expect(screen.getByTestId('conversation-name').textContent).toContain('ana');
    expect(screen.queryByTestId('message-list')).toBeNull();
  });

  it('each way into or out of a conversation leaves the focus in the input, never on the page', () => {
    addUsers(ROOM, userRecord('ana'), userRecord('beto'));
    render(<RoomView />);
    const inInput = () => document.activeElement?.getAttribute('data-testid') === 'message-input';
    const tab = (name: string) => document.querySelector<HTMLElement>(`[data-testid="conversation-tab"][data-user-id="${encode(name)}"]`)!;
    const steps: [string, () => void][] = [
      [
        '"Privado" on the card',
        () => {
          row('ana').focus();
          fireEvent.click(row('ana'));
          fireEvent.click(button('pm'));
        },
      ],
      ['minimising it', () => fireEvent.click(screen.getByTestId('minimise-conversation'))],
      ['pressing its tab', () => fireEvent.click(tab('ana').querySelector('button')!)],
      ['closing the tab of the conversation on screen', () => fireEvent.click(tab('ana').querySelector('[data-testid="conversation-tab-close"]')!)],
      [
        'closing a tab that is not on screen',
        () => {
          fireEvent.click(row('beto'));
          fireEvent.click(button('pm'));
          fireEvent.click(screen.getByTestId('minimise-conversation'));
          const close = tab('beto').querySelector<HTMLElement>('[data-testid="conversation-tab-close"]')!;
          close.focus();
          fireEvent.click(close);
        },
      ],
    ];
    for (const [what, step] of steps) {
      step();
      expect(inInput(), what).toBe(true);
    }
  });

  it('keeps focus inside, closes on Escape and on the overlay, and gives focus back to the row', () => {
    addUsers(ROOM, userRecord('ana'));
    render(<RoomView />);
    row('ana').focus();
    fireEvent.click(row('ana'));
    const card = screen.getByTestId('user-detail');
    expect(card.contains(document.activeElement)).toBe(true);
    const focusable = Array.from(card.querySelectorAll<HTMLButtonElement>('button:not([disabled])'));
    focusable.at(-1)!.focus();
    fireEvent.keyDown(document.activeElement!, { key: 'Tab' });
    expect(document.activeElement).toBe(focusable[0]);
    fireEvent.keyDown(document.activeElement!, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(focusable.at(-1));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByTestId('user-detail')).toBeNull();
    expect(document.activeElement).toBe(row('ana'));

    fireEvent.click(row('ana'));
    fireEvent.click(screen.getByTestId('user-detail'));
    expect(screen.queryByTestId('user-detail')).not.toBeNull();
    fireEvent.click(screen.getByTestId('user-detail-overlay'));
    expect(screen.queryByTestId('user-detail')).toBeNull();
    expect(usersStore.getState().userDetail).toEqual({ id: '', user: null, openWindow: false });
  });
});
