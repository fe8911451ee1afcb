// The GIF picker shows the service's attribution and says why a chosen GIF
// did not leave.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { roomStatusStore } from '../../../state/rooms/connectionStatus';
import { openTestRoom, TEST_ROOM } from '../testRoom';
import GifPicker, { GIF_REFUSALS, sendGif } from './GifPicker';

const gif = (id: string, originalUrl: string) => ({
  id,
  title: `gif ${id}`,
  images: { fixed_width: { url: 'https://media.example/p.gif', width: '200', height: '100' }, original: { url: originalUrl } },
});

let sent: string[];

beforeEach(() => {
  sent = openTestRoom();
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) => {
      const body = url.includes('/gifs/')
        ? { data: [gif('ok', 'https://media.example/ok.gif'), gif('bad', 'http://media.example/bad.gif')], pagination: { total_count: 2 } }
        : { data: [] };
      return { ok: true, status: 200, json: async () => body } as Response;
    }),
  );
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('sendGif', () => {
  const result = (originalUrl: string) => ({ id: 'x', title: '', previewUrl: '', width: 1, height: 1, originalUrl });

  it.each([
    ['a secure picture address', 'https://media.example/a.gif', 'sent'],
    ['a plain http address', 'http://media.example/a.gif', 'notPicture'],
    ['an address that is no picture', 'https://media.example/a.html', 'notPicture'],
  ])('%s: %s', (_name, url, outcome) => expect(sendGif(result(url))).toBe(outcome));

  it('a room that is not connected keeps it', () => {
    roomStatusStore.getState().setRoomStatus({ id: TEST_ROOM, status: 4 });
    expect(sendGif(result('https://media.example/a.gif'))).toBe('notConnected');
    expect(sent).toEqual([]);
  });
});

describe('the picker', () => {
  it('shows "Powered by GIPHY", says why a GIF is refused, and closes once one is sent', async () => {
    const onClose = vi.fn();
    render(<GifPicker service={{ apiKey: 'k', apiBase: 'https://api.example' }} onClose={onClose} />);
    expect(screen.getByTestId('giphy-attribution').textContent).toBe('Powered byGIPHY');
    expect(await screen.findAllByTestId('gif-result', {}, { timeout: 3000 })).toHaveLength(2);
    fireEvent.click(screen.getByRole('button', { name: 'gif bad' }));
    expect(screen.getByRole('alert').textContent).toBe(GIF_REFUSALS.notPicture);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'gif ok' }));
    expect(sent).toEqual(['PUBLIC:https://media.example/ok.gif']);
    expect(onClose).toHaveBeenCalled();
  });
});
