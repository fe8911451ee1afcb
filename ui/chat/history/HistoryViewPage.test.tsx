// The history view opened from a search result: the result's button is gone
// with the search page, so the lines take the focus for the keyboard.
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HistoryLine } from '../../host/bridgeContract';
import { historySearchStore } from '../../state/history/historySearch';
import { HistoryViewPage } from './HistoryViewPage';

const line = (id: number, text: string): HistoryLine => ({
  id,
  room: '127.0.0.1:5000',
  room_name: 'Lobby',
  peer: '',
  kind: 'public',
  sender: 'ana',
  outgoing: false,
  text,
  time: 1_700_000_000 + id,
});

vi.mock('../../host/historyApi', () => ({
  historyApi: {
    readBefore: vi.fn(async () => ({ lines: [line(1, 'antes'), line(2, 'la buscada')], more_before: false, more_after: false })),
    readAfter: vi.fn(async () => ({ lines: [line(3, 'después')], more_before: false, more_after: false })),
  },
}));

afterEach(() => cleanup());

describe('history view', () => {
  it('puts the focus on its lines, a region the arrow and page keys scroll, with the chosen line marked', async () => {
    Element.prototype.scrollIntoView = () => {};
    historySearchStore.getState().openLine({ room: '127.0.0.1:5000', roomName: 'Lobby', peer: '', lineId: 2 });
    render(
      <>
        <button type="button">resultado</button>
        <HistoryViewPage />
      </>,
    );
    const lines = screen.getByRole('region', { name: 'Historial' });
    expect(document.activeElement).toBe(lines);
    expect(lines.tabIndex).toBe(0);
    await waitFor(() => expect(lines.querySelector('[data-chosen]')?.textContent).toContain('la buscada'));
    expect(document.activeElement).toBe(lines);
  });
});
