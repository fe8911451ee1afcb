// The "Historial" card against a host that records the calls it gets.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { earlierLinesStore } from '../state/history/earlierLines';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { HistoryCard, sizeText } from './HistoryCard';

let calls: Array<[string, Record<string, unknown> | undefined]> = [];

function recordingHost(): HostBridge {
  return {
    invoke: async <T,>(command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      if (command === 'history_status') return { state: 'ready', reason: null, lines: 1234, bytes: 3 * 1024 * 1024 } as T;
      return null as T;
    },
    listen: async () => () => {},
  };
}

beforeEach(() => {
  calls = [];
  window.velmora = recordingHost();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
});

afterEach(() => {
  cleanup();
  delete window.velmora;
});

describe('the history card', () => {
  it('shows the size and deletes everything only after the confirmation', async () => {
    earlierLinesStore.setState({ lists: { 'r\n': { lines: [], moreBefore: false, loading: false } } });
    render(<HistoryCard />);
    expect(await screen.findByText('3,0 MB en disco · 1234 líneas')).toBeTruthy();
    fireEvent.click(screen.getByTestId('history-clear'));
    expect(screen.getByRole('dialog', { name: '¿Borrar todo el historial?' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(calls.some(([c]) => c === 'history_clear')).toBe(false);
    fireEvent.click(screen.getByTestId('history-clear'));
    await act(async () => fireEvent.click(screen.getByTestId('history-clear-confirm')));
    expect(calls.filter(([c]) => c === 'history_clear')).toEqual([['history_clear', {}]]);
    expect(earlierLinesStore.getState().lists).toEqual({});
  });

  it('writes the switch and the retention to the preferences', () => {
    render(<HistoryCard />);
    fireEvent.click(screen.getByRole('switch', { name: 'Guardar historial' }));
    expect(preferences.getState().saveChatLog).toBe(false);
    fireEvent.click(screen.getByRole('radio', { name: '30 días' }));
    expect(preferences.getState().chatLogRetentionDays).toBe(30);
    fireEvent.click(screen.getByRole('radio', { name: 'siempre' }));
    expect(preferences.getState().chatLogRetentionDays).toBe(0);
  });
});

describe('sizeText', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1536, '1,5 KB'],
    [200 * 1024 * 1024, '200 MB'],
    [2 * 1024 ** 3, '2,0 GB'],
  ])('%d bytes', (bytes, text) => expect(sizeText(bytes)).toBe(text));
});
