import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_KEYS } from '../state/storage/storageKeys';
import { createStartMarker, FRAME_LASTED_MS, hostKeeper, storageKeeper, type StartMarker } from './startMarker';

describe('the start marker in local storage', () => {
  // Each run of the page is a new marker over the same storage.
  const run = () => {
    const keeper = storageKeeper(localStorage);
    return { marker: createStartMarker(keeper), keeper };
  };

  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  it('a first start is good, and asking twice gives the same answer', () => {
    const { marker } = run();
    expect(marker.lastStartFailed()).toBe(false);
    expect(marker.lastStartFailed()).toBe(false);
    expect(localStorage.getItem(STORAGE_KEYS.startMarker)).not.toBeNull();
  });

  type Run = ReturnType<typeof run>;
  it.each<[string, (r: Run) => void, boolean]>([
    ['a frame that lasted', ({ marker }) => (marker.frameDrawn(), vi.advanceTimersByTime(FRAME_LASTED_MS)), false],
    ['a close with the frame on screen, however soon', ({ marker, keeper }) => (marker.frameDrawn(), keeper.pageClosing()), false],
    ['no frame at all', () => {}, true],
    ['a frame gone before it lasted', ({ marker }) => (marker.frameDrawn()(), vi.advanceTimersByTime(FRAME_LASTED_MS)), true],
    ['a close after the frame went away', ({ marker, keeper }) => (marker.frameDrawn()(), keeper.pageClosing()), true],
    ['a death just before the frame lasted', ({ marker }) => (marker.frameDrawn(), vi.advanceTimersByTime(FRAME_LASTED_MS - 1)), true],
    [
      'a frame drawn twice (strict mode) and one of them gone, then a close',
      ({ marker, keeper }) => {
        marker.frameDrawn()();
        marker.frameDrawn();
        keeper.pageClosing();
      },
      false,
    ],
  ])('after %s, the next start failed: %s', (_what, during, failedNext) => {
    const first = run();
    first.marker.lastStartFailed();
    during(first);
    expect(run().marker.lastStartFailed()).toBe(failedNext);
  });

  it('a failed start followed by a good one makes the third start good again', () => {
    run().marker.lastStartFailed();
    const second = run().marker;
    expect(second.lastStartFailed()).toBe(true);
    second.frameDrawn();
    vi.advanceTimersByTime(FRAME_LASTED_MS);
    expect(run().marker.lastStartFailed()).toBe(false);
  });
});

describe('the start marker kept by the host', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function withHost(answer: Promise<unknown>) {
    const calls: string[] = [];
    const marker: StartMarker = createStartMarker(
      hostKeeper((command, args) => {
        calls.push(args ? `${command} ${JSON.stringify(args)}` : command);
        return command === 'start:begin' ? answer : Promise.resolve(null);
      }),
    );
    return { marker, calls };
  }

  it('asks once, tells the frame coming and going, and that it lasted', async () => {
    const { marker, calls } = withHost(Promise.resolve({ last_start_failed: true }));
    await expect(marker.lastStartFailed()).resolves.toBe(true);
    expect(marker.lastStartFailed()).toBe(true);
    const gone = marker.frameDrawn();
    vi.advanceTimersByTime(FRAME_LASTED_MS);
    gone();
    expect(calls).toEqual(['start:begin', 'start:frame {"on_screen":true}', 'start:lasted', 'start:frame {"on_screen":false}']);
  });

  it.each<[string, () => Promise<unknown>]>([
    ['a refusal', () => Promise.reject(new Error('host not available'))],
    ['an answer of another shape', () => Promise.resolve('yes')],
  ])('takes %s as a good last start, so a host that cannot tell never keeps rooms out', async (_what, answer) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(withHost(answer()).marker.lastStartFailed()).resolves.toBe(false);
  });
});
