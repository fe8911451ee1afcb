import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { notify } from '../notify/notify';
import { INFO_DURATION_MS, toasts } from '../notify/toasts';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { ToastStack } from './ToastStack';

beforeEach(() => {
  vi.useFakeTimers();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, enableSoundNotification: false });
  toasts.reset();
});

afterEach(() => {
  cleanup();
  toasts.reset();
  vi.useRealTimers();
});

describe('notices inside the window', () => {
  it('every notify shows one, as a status or an alert, even without the host', async () => {
    render(<ToastStack />);
    await act(async () => {
      await notify('Comando enviado', { type: 'success' });
      await notify('Permiso de micrófono denegado. Actívalo para grabar audios.', { type: 'error' });
      await notify('Comando enviado', { type: 'success' });
    });
    const [sent, denied] = screen.getAllByTestId('toast');
    expect(sent.getAttribute('role')).toBe('status');
    expect(within(sent).getByTestId('toast-count').textContent).toBe('×2');
    expect(denied.getAttribute('role')).toBe('alert');
    expect(within(denied).getByText('Error')).toBeTruthy();

    act(() => vi.advanceTimersByTime(INFO_DURATION_MS));
    expect(screen.getAllByTestId('toast')).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: 'Cerrar aviso' }));
    expect(screen.queryAllByTestId('toast')).toHaveLength(0);
  });

  it('holds the timers while the pointer is on the notices', () => {
    render(<ToastStack />);
    act(() => void toasts.show({ text: 'hola', title: 'Velmora' }));
    fireEvent.pointerEnter(screen.getByTestId('toasts'));
    act(() => vi.advanceTimersByTime(INFO_DURATION_MS * 3));
    expect(screen.getAllByTestId('toast')).toHaveLength(1);
    fireEvent.pointerLeave(screen.getByTestId('toasts'));
    act(() => vi.advanceTimersByTime(INFO_DURATION_MS));
    expect(screen.queryAllByTestId('toast')).toHaveLength(0);
  });

  it('closed from the keyboard, a notice hands the focus to the next one, then back to where it came from', () => {
    render(
      <>
        <input aria-label="Escribe algo" />
        <ToastStack />
      </>,
    );
    act(() => {
      toasts.show({ text: 'uno', title: 'Velmora', kind: 'error' });
      toasts.show({ text: 'dos', title: 'Velmora', kind: 'error', action: { label: 'Deshacer', run: () => {} } });
    });
    const input = screen.getByRole('textbox', { name: 'Escribe algo' });
    const [first, second] = screen.getAllByRole('button', { name: 'Cerrar aviso' });
    input.focus();
    // Tab from the input into the notices.
    first.focus();
    fireEvent.focus(first, { relatedTarget: input });
    fireEvent.click(first);
    expect(screen.getAllByTestId('toast')).toHaveLength(1);
    expect(document.activeElement).toBe(second);
    const undo = screen.getByRole('button', { name: 'Deshacer' });
    undo.focus();
    fireEvent.click(undo);
    expect(screen.queryAllByTestId('toast')).toHaveLength(0);
    expect(document.activeElement).toBe(input);
  });

  it('an action button does its work once and closes the notice', () => {
    const undo = vi.fn();
    render(<ToastStack />);
    act(() => void toasts.show({ text: 'Sala cerrada', title: 'Velmora', action: { label: 'Deshacer', run: undo } }));
    fireEvent.click(screen.getByRole('button', { name: 'Deshacer' }));
    expect(undo).toHaveBeenCalledTimes(1);
    expect(screen.queryAllByTestId('toast')).toHaveLength(0);
  });
});
