import { describe, expect, it } from 'vitest';
import { headTakesSlot, newAssembly, type HeadRule } from './blockAssembly';
import { STALE_ASSEMBLY_MS, type Assembly } from '../types';

const NOW = 1_000_000;
const live: Assembly = { ...newAssembly('ana', 3, NOW - 1000), count: 1 };

describe('a new head and the transfer its slot holds', () => {
  it.each<[string, HeadRule, Assembly | undefined, boolean]>([
    ['an empty slot', 'keepLive', undefined, true],
    ['an empty slot', 'restart', undefined, true],
    ['a live transfer', 'keepLive', live, false],
    ['a live transfer', 'restart', live, true],
    ['a transfer quiet for a minute', 'keepLive', { ...live, lastActivity: NOW - STALE_ASSEMBLY_MS }, true],
    ['a head that can never complete', 'keepLive', newAssembly('ana', null, NOW), true],
    ['a finished transfer', 'keepLive', { ...live, count: 3 }, true],
  ])('%s, rule %s: taken %j', (_what, rule, pending, taken) => {
    expect(headTakesSlot(pending, rule, NOW)).toBe(taken);
  });
});
