import { act, cleanup, render, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { FingerprintStore } from '../state/profile/fingerprint';
import { FingerprintProvider } from '../state/profile/FingerprintProvider';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import { createStartGate, START_CONDITIONS } from '../session/startGate';
import { publicChatStore } from '../state/lines/publicChatStore';
import { RoomSessions } from './RoomSessions';

const ROOM = { id: '127.0.0.1:5000', name: 'Lobby', ip: '127.0.0.1', port: 5000 };

describe('RoomSessions', () => {
  let calls: string[];

  beforeEach(() => {
    resetRoomStores();
    calls = [];
    const host: HostBridge = {
      invoke: <T,>(command: string, args: Record<string, unknown> = {}) => {
        calls.push(`${command} ${String(args.connectionId ?? '')}`);
        return Promise.resolve(null as T);
      },
      listen: () => Promise.resolve(() => {}),
    };
    window.velmora = host;
  });

  afterEach(() => {
    cleanup();
    delete window.velmora;
  });

  it('connects each joined room for as long as it is mounted and joined', async () => {
    const view = render(
      <StrictMode>
        <RoomSessions />
      </StrictMode>,
    );
    await act(async () => joinChatroom(ROOM));
    expect(calls.filter((c) => c.startsWith('ws_connect'))).toEqual([`ws_connect ${ROOM.id}`]);
    await act(async () => leaveChatroom(ROOM.id));
    expect(calls.at(-1)).toBe(`ws_disconnect ${ROOM.id}`);
    await act(async () => joinChatroom(ROOM));
    view.unmount();
    expect(calls.at(-1)).toBe(`ws_disconnect ${ROOM.id}`);
    expect(view.container.innerHTML).toBe('');
  });

  it('connects no room before the host has the stored connection settings', async () => {
    let answer: (v: unknown) => void = () => {};
    window.velmora = {
      invoke: <T,>(command: string, args: Record<string, unknown> = {}) => {
        calls.push(`${command} ${String(args.connectionId ?? '')}`);
        if (command === 'proxy:configure') return new Promise<T>((resolve) => (answer = resolve as (v: unknown) => void));
        return Promise.resolve(null as T);
      },
      listen: () => Promise.resolve(() => {}),
    };
    preferences.setState({ proxy: { mode: 'socks5', host: '127.0.0.1', port: 9050, username: '' } });
    render(<RoomSessions />);
    await act(async () => joinChatroom({ id: '127.0.0.1:5000', name: 'Lobby', ip: '127.0.0.1', port: 5000 }));
    expect(calls).toEqual(['proxy:configure ']);
    await act(async () => answer({ passwordKnown: false }));
    await waitFor(() => expect(calls).toContain('ws_connect 127.0.0.1:5000'));
    preferences.setState({ proxy: defaultPreferences().proxy });
  });

  it('connects no room while the host refuses the stored connection settings, and the room says so', async () => {
    window.velmora = {
      invoke: <T,>(command: string, args: Record<string, unknown> = {}) => {
        calls.push(`${command} ${String(args.connectionId ?? '')}`);
        if (command === 'proxy:configure') return Promise.reject(new Error('invalid args `mode`'));
        return Promise.resolve(null as T);
      },
      listen: () => Promise.resolve(() => {}),
    };
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const gate = createStartGate();
    render(<RoomSessions gate={gate} />);
    await act(async () => joinChatroom(ROOM));
    await act(async () => {});
    expect(gate.waitingFor().map((h) => h.condition)).toEqual([START_CONDITIONS.connectionSettings]);
    expect(calls.filter((c) => c.startsWith('ws_connect'))).toEqual([]);
    const texts = (publicChatStore.getState().messages[ROOM.id] ?? []).map((m) => m.text);
    expect(texts).toContain('Proxy: no se pudo aplicar la conexión');
  });

  it('connects no room while any condition of the start gate holds, and every joined room once it opens', async () => {
    const gate = createStartGate();
    const release = gate.hold(START_CONDITIONS.lastStartFailed, 'the last start failed');
    render(<RoomSessions gate={gate} />);
    await act(async () => joinChatroom(ROOM));
    await act(async () => {});
    expect(gate.waitingFor().map((h) => h.condition)).toEqual([START_CONDITIONS.lastStartFailed]);
    expect(calls.filter((c) => c.startsWith('ws_connect'))).toEqual([]);
    await act(async () => release());
    expect(calls.filter((c) => c.startsWith('ws_connect'))).toEqual([`ws_connect ${ROOM.id}`]);
  });
});

describe('FingerprintProvider', () => {
  beforeEach(() => FingerprintStore.getState().reset());
  afterEach(() => vi.restoreAllMocks());

  it('computes the fingerprint once, even when mounted twice in strict mode', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    const seen: boolean[] = [];
    const unsubscribe = FingerprintStore.subscribe((s, prev) => {
      if (s.isLoading && !prev.isLoading) seen.push(true);
    });
    const view = render(
      <StrictMode>
        <FingerprintProvider>
          <p>page</p>
        </FingerprintProvider>
      </StrictMode>,
    );
    expect(view.getByText('page')).toBeTruthy();
    await vi.waitFor(() => expect(FingerprintStore.getState().fingerprint).not.toBeNull());
    unsubscribe();
    expect(seen).toHaveLength(1);
  });
});
