// Deleting a room card from the keyboard keeps the keyboard's place: the next
// card's delete button (else the previous one's, else the search field) takes the focus.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { directoryRecord as record } from '../tests/directoryRecord';
import { resetRoomStores } from '../state/rooms/rooms';
import { RoomCard } from './RoomCard';

vi.mock('../notify/notify', () => ({ notify: vi.fn(async () => {}) }));

function Cards() {
  const rooms = chatroomsStore((s) => s.chatrooms);
  return (
    <>
      <input type="search" aria-label="Buscar canales" data-testid="room-search" />
      {rooms.map((room) => (
        <RoomCard key={room.id} room={room} pinned={false} />
      ))}
    </>
  );
}

const deleteButton = (port: number) =>
  document.querySelector<HTMLElement>(`[data-testid="room-card"][data-room-id="127.0.0.1:${port}"] button[aria-label="Eliminar sala"]`)!;

beforeEach(() => {
  resetRoomStores();
  chatroomsStore.setState({ chatrooms: [record(1), record(2), record(3)], pinnedChatrooms: [] });
});
afterEach(() => cleanup());

describe('room card', () => {
  it('deleting from the keyboard passes the focus to the next card, else the previous one, else the search field', () => {
    render(<Cards />);
    const search = screen.getByRole('searchbox', { name: 'Buscar canales' });
    const steps: [number, () => HTMLElement][] = [
      [2, () => deleteButton(3)],
      [3, () => deleteButton(1)],
      // The last card: the search field.
      [1, () => search],
    ];
    for (const [deleted, next] of steps) {
      deleteButton(deleted).focus();
      fireEvent.click(deleteButton(deleted));
      expect(deleteButton(deleted), `card ${deleted} gone`).toBeNull();
      expect(document.activeElement, `after deleting ${deleted}`).toBe(next());
    }
  });
});
