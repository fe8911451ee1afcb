// Moderation in the room view, on the real stores: the own level in the
// header, the room menu's entries by level, the ban list gathered from the
// room's answer with "Desbanear" and "Anunciar", the questions before kick,
// ban and redirect, and a confirmation only for what left.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lengthPrefixedPacket } from '../../protocol/packets';
import { connectionPoolStore } from '../../session/connectionPoolStore';
import { NOT_CONNECTED_NOTICE } from '../../session/outgoing';
import { dispatchPacket } from '../../session/sessionDispatch';
import { encode } from '../../state/profile/identity';
import { publicChatStore } from '../../state/lines/publicChatStore';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../../state/profile/preferences';
import { chatroomsStore } from '../../state/rooms/roomDirectory';
import { joinChatroom, resetRoomStores } from '../../state/rooms/rooms';
import { usersStore } from '../../state/users/usersStore';
import { CONNECTED, RECONNECTING, roomStatusStore } from '../../state/rooms/connectionStatus';
import { directoryRecord } from '../../tests/directoryRecord';
import { userRecord } from '../../tests/userRecord';
import { pretendWideWindow } from '../../tests/wideWindow';
import { RoomView } from '../RoomView';
import { adminDialogStore } from './adminDialogs';
import type { SendRefusal } from '../../session/transport';

vi.mock('../../notify/notify', () => ({ notify: vi.fn(async () => {}) }));
const { notify } = await import('../../notify/notify');

const ROOM = '127.0.0.1:5000';
const TARGET = 'José María ★';
const originalSend = connectionPoolStore.getState().sendMessage;
let refuse: SendRefusal | null = null;
const sent = vi.fn((args: { id: string; packet: string; onRefused?: (refusal: SendRefusal) => void }) => {
  if (refuse !== null) args.onRefused?.(refuse);
});
const packets = () => sent.mock.calls.map(([args]) => args.packet);
const lines = () => (publicChatStore.getState().messages[ROOM] ?? []).map((m) => m.text);

function setLevel(level: number) {
  usersStore.getState().addUser({ id: ROOM, ...userRecord('yo', { level }) });
}

function openRoomMenu() {
  fireEvent.click(screen.getByRole('button', { name: 'Opciones de la sala' }));
  return screen.getByRole('menu', { name: 'Opciones de la sala' });
}

const menuEntries = () =>
  within(openRoomMenu())
    .queryAllByRole('menuitem')
    .map((item) => item.textContent?.trim());

beforeEach(() => {
  resetRoomStores();
  refuse = null;
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'yo', userId: encode('yo') });
  connectionPoolStore.setState({ sendMessage: sent as unknown as typeof originalSend });
  sent.mockClear();
  vi.mocked(notify).mockClear();
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  roomStatusStore.getState().setRoomStatus({ id: ROOM, status: CONNECTED });
  usersStore.getState().addUser({ id: ROOM, ...userRecord(TARGET) });
  Element.prototype.scrollIntoView = () => {};
  pretendWideWindow();
});

afterEach(() => {
  cleanup();
  adminDialogStore.getState().close();
  connectionPoolStore.setState({ sendMessage: originalSend });
});

describe('the own level', () => {
  it.each([
    [0, null, ['Opciones de la sala…']],
    [1, 'Moderador', ['Opciones de la sala…', 'Anunciar…']],
    [2, 'Administrador', ['Opciones de la sala…', 'Baneados']],
    [3, 'Anfitrión', ['Opciones de la sala…', 'Baneados']],
    [4, 'Nivel 4', ['Opciones de la sala…', 'Baneados']],
  ])('level %i: header %s, room menu %j', (level, badge, entries) => {
    setLevel(level);
    render(<RoomView />);
    expect(screen.queryByTestId('own-level')?.textContent ?? null).toBe(badge);
    expect(menuEntries().filter((e) => e !== 'Buscar en la sala' && e !== 'Exportar historial…')).toEqual(entries);
  });

  it('follows the server: an UPDATE for our name changes the header', () => {
    setLevel(0);
    render(<RoomView />);
    expect(screen.queryByTestId('own-level')).toBeNull();
    act(() => dispatchPacket(ROOM, lengthPrefixedPacket('UPDATE', ['yo', '2'])));
    expect(screen.getByTestId('own-level').textContent).toBe('Administrador');
  });
});

describe('"Opciones de la sala"', () => {
  it('saves the room password for the run (no host here), never in local storage, and forgets it', async () => {
    render(<RoomView />);
    fireEvent.click(within(openRoomMenu()).getByRole('menuitem', { name: 'Opciones de la sala…' }));
    const dialog = screen.getByRole('dialog', { name: 'Opciones de la sala' });
    expect(await within(dialog).findByText('Sin contraseña guardada')).toBeTruthy();
    const field = within(dialog).getByLabelText('Contraseña de la sala') as HTMLInputElement;
    expect(field.type).toBe('password');
    fireEvent.change(field, { target: { value: 'clave ñ ★' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Guardar' }));
    expect(await within(dialog).findByText('Guardada solo hasta que cierres el programa')).toBeTruthy();
    expect(field.value).toBe('');
    expect(JSON.stringify({ ...localStorage })).not.toContain('clave');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Olvidar contraseña' }));
    expect(await within(dialog).findByText('Sin contraseña guardada')).toBeTruthy();
  });
});

describe('"Baneados"', () => {
  it('asks for the list, gathers the answer lines among the others, unbans an entry and announces; the room keeps every line', () => {
    setLevel(2);
    render(<RoomView />);
    fireEvent.click(within(openRoomMenu()).getByRole('menuitem', { name: 'Baneados' }));
    expect(packets()).toEqual(['COMMAND:listbans']);
    act(() => {
      for (const text of ['0 - viejo', 'ana: hola a todos', '1 - otro viejo ñ', 'Ready'])
        dispatchPacket(ROOM, lengthPrefixedPacket('NOSUCH', [text]));
    });
    const dialog = screen.getByRole('dialog', { name: 'Baneados' });
    expect(
      within(dialog)
        .getAllByTestId('ban-entry')
        .map((e) => e.textContent),
    ).toEqual(['viejoDesbanear', 'otro viejo ñDesbanear']);
    expect(lines()).toEqual(expect.arrayContaining(['0 - viejo', 'ana: hola a todos', '1 - otro viejo ñ']));

    fireEvent.click(within(dialog).getByRole('button', { name: 'Desbanear otro viejo ñ' }));
    expect(packets().at(-1)).toBe('COMMAND:unban otro viejo ñ');
    expect(within(dialog).getAllByTestId('ban-entry')).toHaveLength(1);

    fireEvent.change(within(dialog).getByLabelText('Anuncio para toda la sala'), { target: { value: '  Bienvenidos a la sala  ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Anunciar' }));
    expect(packets().at(-1)).toBe('COMMAND:announce Bienvenidos a la sala');
    expect(vi.mocked(notify)).toHaveBeenCalledTimes(3);
  });

  it('lines from before the request, or from another room, are not gathered', () => {
    setLevel(2);
    dispatchPacket(ROOM, lengthPrefixedPacket('NOSUCH', ['5 - antes']));
    render(<RoomView />);
    fireEvent.click(within(openRoomMenu()).getByRole('menuitem', { name: 'Baneados' }));
    dispatchPacket('127.0.0.1:5001', lengthPrefixedPacket('NOSUCH', ['0 - de otra sala']));
    expect(screen.queryAllByTestId('ban-entry')).toEqual([]);
  });
});

describe('acting on a user', () => {
  const card = () => {
    fireEvent.click(document.querySelector(`[data-testid="user-row"][data-user-id="${encode(TARGET)}"]`)!);
    return screen.getByTestId('user-detail');
  };

  it('"Kick" asks "¿Expulsar a … de …?"; "Cancelar" sends nothing, "Expulsar" sends the kick with its reason', () => {
    setLevel(1);
    render(<RoomView />);
    fireEvent.click(within(card()).getByTestId('user-detail-kick'));
    expect(screen.getByRole('alertdialog', { name: `¿Expulsar a ${TARGET} de Lobby?` })).toBeTruthy();
    // The safe answer has the focus: Enter at once changes nothing.
    expect(document.activeElement?.textContent).toBe('Cancelar');
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(packets()).toEqual([]);
    fireEvent.click(screen.getByTestId('user-detail-kick'));
    fireEvent.change(screen.getByLabelText('Motivo (opcional)'), { target: { value: 'flood' } });
    fireEvent.click(screen.getByRole('button', { name: 'Expulsar' }));
    expect(packets()).toEqual([`COMMAND:kick "${TARGET}" flood`]);
    expect(vi.mocked(notify)).toHaveBeenCalledWith('Comando enviado', { type: 'success' });
  });

  it('a moderator mutes and unmutes at once; the timed ban asks first; an administrator sees more', () => {
    setLevel(1);
    render(<RoomView />);
    const c = card();
    expect(within(c).queryByTestId('user-detail-ban60')).toBeNull();
    expect(within(c).queryByTestId('user-detail-redirect')).toBeNull();
    fireEvent.click(within(c).getByTestId('user-detail-muzzle'));
    fireEvent.click(within(c).getByTestId('user-detail-unmuzzle'));
    fireEvent.click(within(c).getByTestId('user-detail-whois'));
    expect(packets()).toEqual([`COMMAND:muzzle ${TARGET}`, `COMMAND:unmuzzle ${TARGET}`, `COMMAND:whois ${TARGET}`]);
    fireEvent.click(within(c).getByTestId('user-detail-ban10'));
    expect(screen.getByRole('alertdialog', { name: `¿Banear a ${TARGET} de Lobby?` }).textContent).toContain('Durante 10 minutos');
    fireEvent.click(screen.getByRole('button', { name: 'Banear' }));
    expect(packets().at(-1)).toBe(`COMMAND:ban10 ${TARGET}`);
  });

  it('"Redirigir…" picks a room of the directory with an IPv4 address and asks before sending the room link', () => {
    setLevel(2);
    chatroomsStore.getState().addChatroom(directoryRecord(5001, { name: 'Sala Dos' }));
    chatroomsStore.getState().addChatroom(directoryRecord(5002, { id: 'sala.example:5002', ip: 'sala.example', name: 'Por nombre' }));
    render(<RoomView />);
    fireEvent.click(within(card()).getByTestId('user-detail-redirect'));
    const picker = screen.getByTestId('redirect-picker');
    expect(
      within(picker)
        .getAllByTestId('redirect-room')
        .map((r) => r.textContent),
    ).toEqual(['Sala Dos127.0.0.1:5001']);
    fireEvent.click(within(picker).getByTestId('redirect-room'));
    expect(within(picker).getByRole('heading').textContent).toBe(`¿Redirigir a ${TARGET} a Sala Dos?`);
    expect(packets()).toEqual([]);
    fireEvent.click(within(picker).getByRole('button', { name: 'Redirigir' }));
    expect(packets()).toEqual([`COMMAND:redirect "${TARGET}" arlnk://CHATROOM:127.0.0.1:5001|Sala Dos`]);
  });

  it('a packet the connection refuses, or a room not connected, is said in the room and never confirmed', () => {
    setLevel(1);
    refuse = { kind: null, reason: `No hay conexión activa con id '${ROOM}'` };
    render(<RoomView />);
    fireEvent.click(within(card()).getByTestId('user-detail-muzzle'));
    expect(vi.mocked(notify)).not.toHaveBeenCalled();
    expect(lines()).toContain(`Not sent: No hay conexión activa con id '${ROOM}'`);
    refuse = null;
    act(() => roomStatusStore.getState().setRoomStatus({ id: ROOM, status: RECONNECTING }));
    fireEvent.click(screen.getByTestId('user-detail-unmuzzle'));
    expect(packets()).toEqual([`COMMAND:muzzle ${TARGET}`]);
    expect(vi.mocked(notify)).not.toHaveBeenCalled();
    expect(lines()).toContain(NOT_CONNECTED_NOTICE);
  });

  it("a user row's menu offers what the own level allows, and nothing on one's own row", () => {
    setLevel(2);
    render(<RoomView />);
    const moderation = () => within(screen.getByRole('menu')).queryByRole('group', { name: 'Moderación' });
    fireEvent.contextMenu(document.querySelector(`[data-testid="user-row"][data-user-id="${encode(TARGET)}"]`)!);
    expect(within(screen.getByRole('menu', { name: TARGET })).getAllByRole('menuitem')[0].textContent).toBe('Ver perfil');
    expect(
      within(moderation()!)
        .getAllByRole('menuitem')
        .map((i) => i.textContent),
    ).toEqual(['Kick', 'Silenciar', 'Quitar silencio', 'Ban', 'Ban 10 min', 'Ban 60 min', 'Redirigir…', 'Info']);
    fireEvent.click(within(moderation()!).getByRole('menuitem', { name: 'Ban 60 min' }));
    fireEvent.click(screen.getByRole('button', { name: 'Banear' }));
    expect(packets()).toEqual([`COMMAND:ban60 ${TARGET}`]);
    fireEvent.contextMenu(document.querySelector(`[data-testid="user-row"][data-user-id="${encode('yo')}"]`)!);
    expect(screen.getByRole('menu', { name: 'yo' })).toBeTruthy();
    expect(moderation()).toBeNull();
  });
});
