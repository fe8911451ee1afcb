import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createToastCenter, emptyQueue, INFO_DURATION_MS, MAX_WAITING, pushToast, type ToastCenter, type ToastInput } from './toasts';

const info = (text: string): ToastInput => ({ text, title: 'Velmora', kind: 'info' });
const error = (text: string): ToastInput => ({ text, title: 'Error', kind: 'error' });
const view = (c: ToastCenter) => {
  const { shown, waiting } = c.store.getState();
  const label = (t: { text: string; count: number }) => (t.count > 1 ? `${t.text}×${t.count}` : t.text);
  return { shown: shown.map(label), waiting: waiting.map(label) };
};

describe('toast queue', () => {
  let center: ToastCenter;
  beforeEach(() => {
    vi.useFakeTimers();
    center = createToastCenter();
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    {
      name: 'three on screen, the rest wait in order',
      inputs: [info('a'), info('b'), info('c'), info('d'), info('e')],
      expected: { shown: ['a', 'b', 'c'], waiting: ['d', 'e'] },
    },
    {
      name: 'identical notices merge with a count, shown or waiting',
      inputs: [info('a'), info('a'), error('x'), info('b'), info('c'), info('c'), info('a')],
      expected: { shown: ['a×3', 'x', 'b'], waiting: ['c×2'] },
    },
    {
      name: 'same text with another kind or title is another notice',
      inputs: [info('a'), error('a'), { text: 'a', title: 'Buzz', kind: 'info' }],
      expected: { shown: ['a', 'a', 'a'], waiting: [] },
    },
  ] satisfies { name: string; inputs: ToastInput[]; expected: ReturnType<typeof view> }[])('$name', ({ inputs, expected }) => {
    for (const input of inputs) center.show(input);
    expect(view(center)).toEqual(expected);
  });

  it('information goes after 5 s, errors stay until dismissed, and a freed place takes the next', () => {
    center.show(error('fallo'));
    center.show(info('a'));
    center.show(info('b'));
    center.show(info('c'));
    vi.advanceTimersByTime(INFO_DURATION_MS - 1);
    expect(view(center).shown).toEqual(['fallo', 'a', 'b']);
    vi.advanceTimersByTime(1);
    // a and b went; c was promoted and has its own full 5 s
    expect(view(center)).toEqual({ shown: ['fallo', 'c'], waiting: [] });
    vi.advanceTimersByTime(INFO_DURATION_MS);
    expect(view(center)).toEqual({ shown: ['fallo'], waiting: [] });
    vi.advanceTimersByTime(60_000);
    expect(view(center).shown).toEqual(['fallo']);
    center.dismiss(center.store.getState().shown[0].id);
    expect(view(center).shown).toEqual([]);
  });

  it('a repeat restarts the timer of the notice it merges into', () => {
    center.show(info('a'));
    vi.advanceTimersByTime(4_000);
    center.show(info('a'));
    vi.advanceTimersByTime(4_000);
    expect(view(center).shown).toEqual(['a×2']);
    vi.advanceTimersByTime(1_000);
    expect(view(center).shown).toEqual([]);
  });

  it('does not time out while paused; on resume each gets its full time', () => {
    center.show(info('a'));
    vi.advanceTimersByTime(3_000);
    center.pause(true);
    vi.advanceTimersByTime(30_000);
    expect(view(center).shown).toEqual(['a']);
    center.pause(false);
    vi.advanceTimersByTime(INFO_DURATION_MS - 1);
    expect(view(center).shown).toEqual(['a']);
    vi.advanceTimersByTime(1);
    expect(view(center).shown).toEqual([]);
  });

  it('an action button runs once and dismisses; notices with actions never merge', () => {
    const run = vi.fn();
    const first = center.show({ ...info('Sala quitada'), action: { label: 'Deshacer', run } });
    const second = center.show({ ...info('Sala quitada'), action: { label: 'Deshacer', run } });
    expect(second).not.toBe(first);
    center.act(first);
    center.act(first);
    expect(run).toHaveBeenCalledTimes(1);
    expect(view(center).shown).toEqual(['Sala quitada']);
  });

  it('keeps a bounded number waiting, dropping the oldest', () => {
    let queue = emptyQueue;
    for (let i = 0; i < 3 + MAX_WAITING + 5; i++) queue = pushToast(queue, error(`e${i}`), i + 1).queue;
    expect(queue.shown.map((t) => t.text)).toEqual(['e0', 'e1', 'e2']);
    expect(queue.waiting).toHaveLength(MAX_WAITING);
    expect(queue.waiting[0].text).toBe('e8');
  });
});
