import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NICKNAME_PAUSE_MS, NicknameDraft } from './nicknameDraft';

describe('the nickname draft', () => {
  let name: string;
  let commits: string[];
  let draft: NicknameDraft;

  beforeEach(() => {
    vi.useFakeTimers();
    name = 'ana';
    commits = [];
    draft = new NicknameDraft({
      current: () => name,
      commit: (n) => {
        commits.push(n);
        name = n;
      },
      setTimer: (cb, ms) => setTimeout(cb, ms),
      clearTimer: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
    });
  });

  afterEach(() => vi.useRealTimers());

  it('keystrokes restart the pause: one commit, 3 s after the last, with the whole name', () => {
    for (const typed of ['b', 'be', 'bet', 'beto']) {
      draft.type(typed);
      vi.advanceTimersByTime(NICKNAME_PAUSE_MS - 1);
    }
    expect(commits).toEqual([]);
    expect(draft.value()).toBe('beto');
    vi.advanceTimersByTime(1);
    expect(commits).toEqual(['beto']);
    vi.advanceTimersByTime(60_000);
    expect(commits).toEqual(['beto']);
  });

  it('leaving the field commits at once and drops the pending pause', () => {
    draft.type('carla');
    draft.leave();
    expect(commits).toEqual(['carla']);
    vi.advanceTimersByTime(NICKNAME_PAUSE_MS);
    expect(commits).toEqual(['carla']);
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    ['the same name', 'ana'],
    ['an empty name', ''],
    ['blanks only', '   '],
  ])('%s is never committed, after a pause or on leaving', (_case, typed) => {
    draft.type(typed);
    vi.advanceTimersByTime(NICKNAME_PAUSE_MS);
    draft.type(typed);
    draft.leave();
    expect(commits).toEqual([]);
    expect(draft.value()).toBe('ana');
  });

  it('leaving without typing changes nothing', () => {
    draft.leave();
    expect(commits).toEqual([]);
    expect(draft.value()).toBe('ana');
  });
});
