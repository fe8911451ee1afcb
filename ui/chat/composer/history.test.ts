// Stepping through sent texts with the arrows, and what the history keeps.
import { beforeEach, describe, expect, it } from 'vitest';
import { appendToHistory, HISTORY_LIMIT, stepHistory, type HistoryStep } from './history';
import { inputHistoryStore } from './historyStore';

describe('stepping through the history', () => {
  it('with a, b, c: Up c, Up b, Down c, Down a, and wraps at both ends', () => {
    const list = ['a', 'b', 'c'];
    const walk = (steps: HistoryStep[]) => {
      let position = -1;
      return steps.map((step) => {
        position = stepHistory(position, list.length, step) ?? position;
        return list[position];
      });
    };
    expect(walk(['back', 'back', 'forward', 'forward'])).toEqual(['c', 'b', 'c', 'a']);
    expect(walk(['forward', 'back', 'back'])).toEqual(['a', 'c', 'b']);
    expect(walk(['back', 'back', 'back', 'back'])).toEqual(['c', 'b', 'a', 'c']);
  });

  it.each([
    [-1, 0, 'back'],
    [-1, 0, 'forward'],
    [3, 0, 'back'],
  ] as const)('from %i with %i entries (%s) there is nothing to step to', (position, length, step) => {
    expect(stepHistory(position, length, step)).toBeNull();
  });
});

describe('the history store', () => {
  beforeEach(() => inputHistoryStore.getState().clearHistory());

  it('keeps 25 per conversation: the 26th drops the oldest', () => {
    const { setHistory } = inputHistoryStore.getState();
    for (let i = 1; i <= 26; i++) setHistory({ id: 'room', message: `m${i}` });
    const list = inputHistoryStore.getState().history.room;
    expect(list).toHaveLength(HISTORY_LIMIT);
    expect(list[0]).toBe('m2');
    expect(list.at(-1)).toBe('m26');
  });

  it('keeps rooms and private conversations apart, and clears all', () => {
    const { setHistory } = inputHistoryStore.getState();
    setHistory({ id: 'room', message: 'public' });
    setHistory({ id: 'room' + 'f'.repeat(40), message: 'private' });
    expect(inputHistoryStore.getState().history).toEqual({ room: ['public'], ['room' + 'f'.repeat(40)]: ['private'] });
    inputHistoryStore.getState().clearHistory();
    expect(inputHistoryStore.getState().history).toEqual({});
  });

  it('appendToHistory leaves the given list alone', () => {
    const list = ['x'];
    expect(appendToHistory(list, 'y')).toEqual(['x', 'y']);
    expect(list).toEqual(['x']);
  });
});
