import { describe, expect, it } from 'vitest';
import { followDesktopDoNotDisturb } from './desktopDoNotDisturb';

type Handler = (payload: { enabled: boolean }) => void;

function fakeHost(answer: Promise<boolean>) {
  const handlers: Handler[] = [];
  const states: boolean[] = [];
  const stop = followDesktopDoNotDisturb({
    isHost: () => true,
    invoke: (() => answer) as never,
    listen: ((_event: string, handler: Handler) => {
      handlers.push(handler);
      return Promise.resolve(() => handlers.splice(handlers.indexOf(handler), 1));
    }) as never,
    set: (on) => states.push(on),
  });
  return { handlers, states, stop };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('followDesktopDoNotDisturb', () => {
  it('takes the state at start, then every change the host tells', async () => {
    const host = fakeHost(Promise.resolve(true));
    await tick();
    host.handlers[0]({ enabled: false });
    host.handlers[0]({ enabled: true });
    expect(host.states).toEqual([true, false, true]);
  });

  it('a change heard before the first answer wins over it', async () => {
    let answer: (on: boolean) => void = () => {};
    const host = fakeHost(new Promise((resolve) => (answer = resolve)));
    host.handlers[0]({ enabled: true });
    answer(false);
    await tick();
    expect(host.states).toEqual([true]);
  });

  it('stops listening when stopped; a host that cannot answer changes nothing', async () => {
    const host = fakeHost(Promise.reject(new Error('no such command')));
    await tick();
    host.stop();
    expect(host.handlers).toEqual([]);
    expect(host.states).toEqual([]);
  });

  it('does nothing without the host', () => {
    const states: boolean[] = [];
    followDesktopDoNotDisturb({ isHost: () => false, set: (on) => states.push(on) })();
    expect(states).toEqual([]);
  });
});
