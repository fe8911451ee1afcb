// "Eliminar todas las salas" asks first, naming how many rooms go; the discover button keeps the focus while busy.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { directoryRecord as record } from '../tests/directoryRecord';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { roomCountText } from './DeleteAllDialog';
import { discovery } from './discovery';
import { DiscoveryToolbar } from './DiscoveryToolbar';

const deleteAll = () => fireEvent.click(screen.getByRole('button', { name: 'Eliminar todas las salas' }));

beforeEach(() => {
  resetRoomStores();
  chatroomsStore.setState({ chatrooms: [record(1), record(2), record(3)], pinnedChatrooms: ['127.0.0.1:2'] });
});

afterEach(() => cleanup());

describe('deleting every room', () => {
  it.each([
    [1, '1 sala'],
    [3, '3 salas'],
  ])('%i reads "%s"', (n, text) => expect(roomCountText(n)).toBe(text));

  it('asks, naming how many; "Cancelar" and Escape keep them all', () => {
    render(<DiscoveryToolbar />);
    deleteAll();
    expect(screen.getByTestId('delete-all-text').textContent).toContain('Se eliminarán 3 salas de la lista');
    // The safe answer has the focus.
    expect(document.activeElement?.textContent).toBe('Cancelar');
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    deleteAll();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(chatroomsStore.getState().chatrooms).toHaveLength(3);
  });

  it('confirmed, the directory empties; pins and joined rooms stay', () => {
    joinChatroom(record(1));
    render(<DiscoveryToolbar />);
    deleteAll();
    fireEvent.click(screen.getByRole('button', { name: 'Eliminar 3 salas' }));
    expect(chatroomsStore.getState().chatrooms).toEqual([]);
    expect(chatroomsStore.getState().pinnedChatrooms).toEqual(['127.0.0.1:2']);
    expect(openChatroomsStore.getState().openChatrooms.map((r) => r.id)).toEqual(['127.0.0.1:1']);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('with no room in the list nothing is asked', () => {
    act(() => chatroomsStore.setState({ chatrooms: [] }));
    render(<DiscoveryToolbar />);
    deleteAll();
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });
});

describe('the discover button while a run goes on', () => {
  afterEach(() => act(() => discovery.state.setState({ pressing: false, isRunning: false })));

  it('says it is busy but keeps the keyboard focus (a disabled button would drop it to the page)', () => {
    render(<DiscoveryToolbar />);
    const discover = screen.getByRole('button', { name: 'Descubrir salas via UDP' }) as HTMLButtonElement;
    discover.focus();
    act(() => discovery.state.setState({ isRunning: true }));
    expect(discover.disabled).toBe(false);
    expect(discover.getAttribute('aria-disabled')).toBe('true');
    expect(discover.getAttribute('aria-busy')).toBe('true');
    expect(document.activeElement).toBe(discover);
  });
});
