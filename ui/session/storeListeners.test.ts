// A store listener that throws: the store still changes, its other listeners
// run, the caller goes on, and the fault is reported once with its stack and
// the stack of the change that set it off. The same for every kind of store
// (plain, persisted, holding writes during a burst, vanilla).
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { toasts } from '../notify/toasts';
import { startGate } from './startGate';
import { holdWritesUntilTaskEnd } from '../state/lines/heldWrites';
import { setLineTap } from '../state/lines/lineTap';
import { publicChatActions, publicChatStore } from '../state/lines/publicChatStore';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { preferences } from '../state/profile/preferences';
import { usersStore } from '../state/users/usersStore';
import { create, createStore, guardListener } from '../state/guardedStores';

const ROOM = { id: '127.0.0.1:5000', name: 'Lobby', ip: '127.0.0.1', port: 5000 };

function reports(spy: { mock: { calls: unknown[][] } }): string[] {
  return spy.mock.calls.map((call) => String(call[0])).filter((text: string) => text.startsWith('[error] listener:'));
}

describe('guarded store listeners', () => {
  let consoleError: { mock: { calls: unknown[][] } };
  beforeEach(() => {
    resetRoomStores();
    consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  type Case = { name: string; subscribe: (listener: () => void) => () => void; change: () => void; changed: () => boolean };
  const cases: Case[] = [
    {
      name: 'openChatroomsStore (plain)',
      subscribe: (l) => openChatroomsStore.subscribe(l),
      change: () => joinChatroom(ROOM),
      changed: () => openChatroomsStore.getState().openChatrooms.length === 1,
    },
    {
      name: 'preferences (persisted)',
      subscribe: (l) => preferences.subscribe(l),
      change: () => preferences.getState().setPreference({ key: 'username', value: 'el-gato' }),
      changed: () => preferences.getState().username === 'el-gato',
    },
    {
      name: 'publicChatStore (holding its writes during a burst)',
      subscribe: (l) => publicChatStore.subscribe(l),
      change: () => {
        joinChatroom(ROOM);
        holdWritesUntilTaskEnd();
        publicChatActions.addMessage({ id: ROOM.id, type: 'PUBLICMESSAGE', user: 'ana', text: 'hola el-gato' });
        publicChatStore.getState(); // commits what it holds
      },
      changed: () => (publicChatStore.getState().messages[ROOM.id] ?? []).some((m) => m.text === 'hola el-gato'),
    },
    {
      name: 'usersStore (vanilla, bound for React)',
      subscribe: (l) => usersStore.subscribe(l),
      change: () => joinChatroom(ROOM),
      changed: () => usersStore.getState().users[ROOM.id] !== undefined,
    },
    {
      name: 'the notices (vanilla)',
      subscribe: (l) => toasts.store.subscribe(l),
      change: () => toasts.show({ title: 'Velmora', text: 'hola' }),
      changed: () => toasts.store.getState().shown.some((t) => t.text === 'hola'),
    },
    {
      name: 'the start gate (vanilla, inside a plain module)',
      subscribe: (l) => startGate.subscribe(l),
      change: () => startGate.hold('connection-settings', 'a test')(),
      changed: () => startGate.isOpen(),
    },
  ];

  it.each(cases)('$name: changes, runs its other listeners, and reports the fault once', ({ subscribe, change, changed }) => {
    let before = 0;
    let after = 0;
    const stops = [
      subscribe(() => (before += 1)),
      subscribe(() => {
        throw new TypeError('Invalid escape in the nickname');
      }),
      subscribe(() => (after += 1)),
    ];
    expect(() => change()).not.toThrow();
    expect(changed()).toBe(true);
    expect(before).toBeGreaterThan(0);
    expect(after).toBe(before);
    const [report, ...more] = reports(consoleError);
    expect(more).toEqual([]);
    expect(report).toMatch(/^\[error\] listener: TypeError: Invalid escape in the nickname\nduring: a store listener/);
    expect(report).toContain('called from:');
    stops.forEach((stop) => stop());
  });

  it('an unsubscribed guarded listener is gone', () => {
    let calls = 0;
    const stop = openChatroomsStore.subscribe(() => (calls += 1));
    stop();
    joinChatroom(ROOM);
    expect(calls).toBe(0);
  });

  it('a line tap that throws never reaches the list that added the line', () => {
    const stop = setLineTap(() => {
      throw new Error('history down');
    });
    joinChatroom(ROOM);
    expect(() => publicChatActions.addMessage({ id: ROOM.id, type: 'PUBLICMESSAGE', user: 'ana', text: 'hola' })).not.toThrow();
    expect(publicChatStore.getState().messages[ROOM.id]).toHaveLength(1);
    stop();
  });

  it('create and createStore keep both of zustand’s forms', () => {
    const curried = create<{ n: number }>()(() => ({ n: 1 }));
    const direct = createStore<{ n: number }>(() => ({ n: 2 }));
    const seen: number[] = [];
    direct.subscribe((s) => seen.push(s.n));
    curried.setState({ n: 3 });
    direct.setState({ n: 4 });
    expect([curried.getState().n, seen]).toEqual([3, [4]]);
  });

  it('guardListener passes the arguments through and reports a fault only once', () => {
    const seen: string[] = [];
    const listener = guardListener((a: string, b: number) => {
      seen.push(`${a}${b}`);
      throw new Error('again');
    }, 'a test listener');
    listener('x', 1);
    listener('y', 2);
    expect(seen).toEqual(['x1', 'y2']);
    expect(reports(consoleError)).toHaveLength(1);
    expect(reports(consoleError)[0]).toContain('during: a test listener');
  });
});
