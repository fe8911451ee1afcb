import { describe, expect, it } from 'vitest';
import { alertDecision, isAlertLevel, type AlertLevel, type Arrival } from './alertLevels';

type Row = [AlertLevel, Arrival, string, boolean, boolean, boolean, boolean];

// level, arrival → mark, toast, sound, desktop, urgency (do-not-disturb off)
const TABLE: Row[] = [
  ['all', 'line', 'grey', false, false, false, false],
  ['all', 'mention', 'red', true, true, true, true],
  ['all', 'highlight', 'red', true, true, true, true],
  ['all', 'private', 'red', true, true, true, true],
  ['all', 'buzz', 'none', true, true, true, false],
  ['all', 'friend', 'none', true, false, true, false],
  ['mentions', 'line', 'grey', false, false, false, false],
  ['mentions', 'mention', 'red', true, true, true, true],
  ['mentions', 'highlight', 'red', true, true, true, true],
  ['mentions', 'private', 'red', true, true, true, true],
  ['mentions', 'buzz', 'none', false, false, false, false],
  ['mentions', 'friend', 'none', false, false, false, false],
  ['none', 'line', 'dot', false, false, false, false],
  ['none', 'mention', 'red', false, false, false, false],
  ['none', 'highlight', 'red', false, false, false, false],
  ['none', 'private', 'red', false, false, false, false],
  ['none', 'buzz', 'none', false, false, false, false],
  ['none', 'friend', 'none', false, false, false, false],
];

describe('alertDecision', () => {
  it.each(TABLE)(
    '%s × %s, do-not-disturb off → %s, toast %s, sound %s, desktop %s, urgency %s',
    (level, arrival, mark, toast, sound, desktop, urgency) => {
      expect(alertDecision(level, arrival, false)).toEqual({ mark, toast, sound, desktop, urgency });
    },
  );

  it.each(TABLE)('%s × %s, do-not-disturb on → %s, toast %s, and no sound, desktop notification or urgency', (level, arrival, mark, toast) => {
    expect(alertDecision(level, arrival, true)).toEqual({ mark, toast, sound: false, desktop: false, urgency: false });
  });

  it.each([
    ['all', true],
    ['mentions', true],
    ['none', true],
    ['All', false],
    ['', false],
    [null, false],
    [1, false],
  ])('isAlertLevel(%j) → %s', (value, expected) => {
    expect(isAlertLevel(value)).toBe(expected);
  });
});
