// @vitest-environment node
// The interface's bridge types against the contract they are generated from.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { OUTPUT_PATH, readContract, renderContract, tsType } from './genBridgeContract.mjs';

describe('bridge contract', () => {
  it('bridgeContract.ts is generated from the current host/bridge/contract.json', () => {
    expect(readFileSync(OUTPUT_PATH, 'utf8'), 'out of date: run `npm run gen:bridge` in ui/').toBe(renderContract(readContract()));
  });

  it.each([
    ['string', 'string'],
    ['integer', 'number'],
    ['string | null', 'string | null'],
    ['string[]', 'string[]'],
    ["'granted' | 'denied'", "'granted' | 'denied'"],
    ['integer[][]', 'number[][]'],
    ['Line[] | null', 'Line[] | null'],
  ])('reads the type %s as %s', (type, ts) => {
    expect(tsType(type, 'x', new Set(['Line']))).toBe(ts);
  });

  it.each([['strin'], [''], ['Foo[]'], ['string|null'], ["'it's'"], [3]])('refuses the type %j', (type) => {
    expect(() => tsType(type, 'commands.x.result', new Set(['Line']))).toThrow(/commands\.x\.result/);
  });

  it('refuses payload type names that are missing or taken twice', () => {
    const event = (type: unknown) => ({ type, payload: { a: 'string' } });
    expect(() => renderContract({ commands: {}, events: { a: event(undefined) } })).toThrow(/events\.a\.type/);
    expect(() => renderContract({ commands: {}, events: { a: event('P'), b: event('P') } })).toThrow(/events\.b\.type/);
    expect(() => renderContract({ commands: {}, events: { a: event('P') }, types: { P: { a: 'string' } } })).toThrow(/events\.a\.type/);
  });

  it('marks arguments ending in ? optional and types a command without arguments', () => {
    const text = renderContract({
      commands: { 'ns:go': { args: { url: 'string', 'hint?': 'string' }, result: 'null' }, list: { args: {}, result: 'string[]' } },
      events: {},
    });
    expect(text).toContain("'ns:go': { args: { url: string; hint?: string }; result: null };");
    expect(text).toContain('list: { args: Record<string, never>; result: string[] };');
  });
});
