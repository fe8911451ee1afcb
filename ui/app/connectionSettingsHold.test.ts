import { describe, expect, it } from 'vitest';
import type { Invoke } from '../host/bridge';
import { createProxyController } from '../settings/proxy';
import type { ProxyPreference } from '../state/profile/preferences';
import { holdForConnectionSettings } from './connectionSettingsHold';
import { createStartGate, START_CONDITIONS } from '../session/startGate';

const NOTICE = 'Proxy: no se pudo aplicar la conexión';
const STORED: ProxyPreference = { mode: 'socks5', host: '127.0.0.1', port: 9050, username: '' };

// A host whose proxy:configure answers as told, one answer per call.
function setUp(answers: (Error | null)[]) {
  const configured: Record<string, unknown>[] = [];
  const invoke = (async (command: string, args: Record<string, unknown> = {}) => {
    if (command !== 'proxy:configure') return null;
    configured.push(args);
    const answer = answers.shift() ?? null;
    if (answer instanceof Error) throw answer;
    return { passwordKnown: false };
  }) as unknown as Invoke;
  const controller = createProxyController({ isHost: () => true, invoke });
  const gate = createStartGate();
  let rooms = ['127.0.0.1:5000', '127.0.0.1:6000'];
  const listeners = new Set<() => void>();
  const said: [string, string][] = [];
  const started: string[] = [];
  const stop = holdForConnectionSettings({
    gate,
    controller,
    stored: () => STORED,
    rooms: () => rooms,
    subscribeRooms: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    say: (id, text) => said.push([id, text]),
  });
  gate.whenOpen(() => started.push(...rooms));
  const join = (id: string) => {
    if (!rooms.includes(id)) rooms = [...rooms, id];
    for (const l of listeners) l();
  };
  return { controller, gate, said, started, configured, join, stop };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('room sessions and the connection settings', () => {
  it('start once the host takes the stored settings, and not before', async () => {
    const s = setUp([null]);
    expect(s.gate.isHeld(START_CONDITIONS.connectionSettings)).toBe(true);
    expect(s.started).toEqual([]);
    await settle();
    expect(s.configured).toEqual([{ mode: 'socks5', host: '127.0.0.1', port: 9050, username: '' }]);
    expect(s.gate.isOpen()).toBe(true);
    expect(s.started).toEqual(['127.0.0.1:5000', '127.0.0.1:6000']);
    expect(s.said).toEqual([]);
  });

  it('wait while the host refuses them, every room saying so once per refusal, until a retry is taken', async () => {
    const s = setUp([new Error('invalid args'), new Error('invalid args')]);
    await settle();
    expect(s.gate.waitingFor().map((h) => h.condition)).toEqual([START_CONDITIONS.connectionSettings]);
    expect(s.started).toEqual([]);
    expect(s.said).toEqual([
      ['127.0.0.1:5000', NOTICE],
      ['127.0.0.1:6000', NOTICE],
    ]);
    // A room joined meanwhile waits and says it too; nobody says it twice.
    s.join('127.0.0.1:7000');
    s.join('127.0.0.1:7000');
    expect(s.said.slice(2)).toEqual([['127.0.0.1:7000', NOTICE]]);

    // "Reintentar" refused again: every room hears it again; then taken: all start.
    await s.controller.apply(STORED).catch(() => {});
    expect(s.said).toHaveLength(6);
    expect(s.started).toEqual([]);
    await s.controller.apply(STORED);
    expect(s.gate.isOpen()).toBe(true);
    expect(s.started).toEqual(['127.0.0.1:5000', '127.0.0.1:6000', '127.0.0.1:7000']);
    s.join('127.0.0.1:8000');
    expect(s.said).toHaveLength(6);
  });

  it('stops holding when the sessions go away, answered or not', async () => {
    const s = setUp([new Error('invalid args')]);
    await settle();
    s.stop();
    expect(s.gate.isOpen()).toBe(true);
    s.join('127.0.0.1:7000');
    expect(s.said).toHaveLength(2);
  });
});
