import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { RoomSessionManager } from '../session/sessionManager';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { ConnectionCard } from './ConnectionCard';
import { connectionDraftStore } from './connectionDraft';

let calls: { command: string; args: Record<string, unknown> }[];

beforeEach(() => {
  connectionDraftStore.getState().discard();
  resetRoomStores();
  localStorage.clear();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  calls = [];
  const host: HostBridge = {
    invoke: async <T,>(command: string, args: Record<string, unknown> = {}) => {
      calls.push({ command, args });
      if (command === 'proxy:configure') return { passwordKnown: false } as T;
      if (command === 'proxy:set_password') return { stored: 'session' } as T;
      return null as T;
    },
    listen: () => Promise.resolve(() => {}),
  };
  window.velmora = host;
});

afterEach(() => {
  cleanup();
  delete window.velmora;
});

const type = (testId: string, value: string) => fireEvent.change(screen.getByTestId(testId), { target: { value } });

describe('the "Conexión" card', () => {
  it('keeps the server and user in the preferences, hands the password to the host only, and offers to reconnect', async () => {
    const sessions = new RoomSessionManager();
    sessions.start();
    render(<ConnectionCard />);
    await act(async () => joinChatroom({ id: '127.0.0.1:5000', name: 'Lobby', ip: '127.0.0.1', port: 5000 }));
    expect(screen.getByTestId('proxy-mode-direct').getAttribute('aria-pressed')).toBe('true');

    fireEvent.click(screen.getByTestId('proxy-mode-socks5'));
    fireEvent.click(screen.getByTestId('proxy-save'));
    expect((await screen.findByTestId('proxy-message')).textContent).toBe('Escribe el servidor del proxy');

    type('proxy-host', '127.0.0.1');
    type('proxy-port', '9050');
    type('proxy-username', 'ana');
    type('proxy-password', 's3cr3t');
    fireEvent.click(screen.getByTestId('proxy-save'));
    await screen.findByTestId('proxy-reconnect-offer');

    expect(preferences.getState().proxy).toEqual({ mode: 'socks5', host: '127.0.0.1', port: 9050, username: 'ana' });
    expect(JSON.stringify(localStorage)).not.toContain('s3cr3t');
    expect((screen.getByTestId('proxy-password') as HTMLInputElement).value).toBe('');
    expect(calls.filter((c) => c.command.startsWith('proxy:')).slice(-2)).toEqual([
      { command: 'proxy:configure', args: { mode: 'socks5', host: '127.0.0.1', port: 9050, username: 'ana' } },
      { command: 'proxy:set_password', args: { password: 's3cr3t' } },
    ]);
    expect(screen.getByTestId('proxy-password-state').textContent).toContain('solo hasta que cierres el programa');

    const before = calls.filter((c) => c.command === 'ws_connect').length;
    fireEvent.click(screen.getByTestId('proxy-reconnect'));
    await waitFor(() => expect(calls.filter((c) => c.command === 'ws_connect').length).toBe(before + 1));
    expect(screen.queryByTestId('proxy-reconnect-offer')).toBeNull();
    sessions.dispose();
  });

  it('applies "Directa" and "Proxy del sistema" at once, without any server', async () => {
    render(<ConnectionCard />);
    fireEvent.click(screen.getByTestId('proxy-mode-system'));
    await waitFor(() => expect(calls.at(-1)).toEqual({ command: 'proxy:configure', args: { mode: 'system', host: '', port: 0, username: '' } }));
    expect(screen.queryByTestId('proxy-form')).toBeNull();
    expect(preferences.getState().proxy.mode).toBe('system');
  });

  it('keeps the way in force lit while a proxy is being written: a draft, kept across pages and until saved or discarded', async () => {
    const pressed = () => screen.getAllByRole('button', { pressed: true }).map((b) => b.dataset.testid);
    const proxyCalls = () => calls.filter((c) => c.command.startsWith('proxy:'));
    const card = render(<ConnectionCard />);
    fireEvent.click(screen.getByTestId('proxy-mode-socks5'));
    type('proxy-host', '127.0.0.1');
    type('proxy-port', '9050');

    expect(pressed()).toEqual(['proxy-mode-direct']);
    expect(screen.getByTestId('proxy-mode-socks5').dataset.pending).toBe('true');
    expect(screen.getByTestId('proxy-unsaved').textContent).toContain('Cambios sin guardar');
    expect(proxyCalls()).toEqual([]);
    expect(preferences.getState().proxy.mode).toBe('direct');
    expect(connectionDraftStore.getState().draft).not.toBeNull();

    // Leaving the page and coming back finds the draft as it was.
    card.unmount();
    render(<ConnectionCard />);
    expect((screen.getByTestId('proxy-host') as HTMLInputElement).value).toBe('127.0.0.1');
    expect(screen.getByTestId('proxy-mode-socks5').dataset.pending).toBe('true');

    fireEvent.click(screen.getByTestId('proxy-discard'));
    expect(pressed()).toEqual(['proxy-mode-direct']);
    expect(screen.queryByTestId('proxy-form')).toBeNull();
    expect(screen.queryByTestId('proxy-unsaved')).toBeNull();
    expect(connectionDraftStore.getState().draft).toBeNull();
    expect(proxyCalls()).toEqual([]);

    // Saved, the lit way is the new one and nothing is pending.
    fireEvent.click(screen.getByTestId('proxy-mode-http'));
    type('proxy-host', '127.0.0.1');
    type('proxy-port', '8080');
    fireEvent.click(screen.getByTestId('proxy-save'));
    await waitFor(() => expect(pressed()).toEqual(['proxy-mode-http']));
    expect(proxyCalls()).toEqual([{ command: 'proxy:configure', args: { mode: 'http', host: '127.0.0.1', port: 8080, username: '' } }]);
    expect(screen.queryByTestId('proxy-unsaved')).toBeNull();
    expect(connectionDraftStore.getState().draft).toBeNull();

    // Typing the same server again is no change; a password is.
    type('proxy-port', '8081');
    type('proxy-port', '8080');
    expect(screen.queryByTestId('proxy-unsaved')).toBeNull();
    type('proxy-username', 'ana');
    type('proxy-password', 'x');
    expect(screen.getByTestId('proxy-unsaved')).toBeTruthy();
  });
});
