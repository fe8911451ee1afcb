// @vitest-environment node
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { endsInNumber, isDottedIPv4, isSeed, parsePort } from './seedForm.mjs';

// The same table the host's seed parser is held to.
const table = JSON.parse(readFileSync(path.join(import.meta.dirname, '../../testdata/address-forms.json'), 'utf8')) as {
  dottedIPv4: [string, boolean][];
  port: [string, number | null][];
  seed: [string, string | null][];
};

describe('address forms', () => {
  it.each(table.dottedIPv4)('dotted IPv4 %j → %j', (text, expected) => {
    expect(isDottedIPv4(text)).toBe(expected);
  });

  it.each(table.port)('port %j → %j', (text, expected) => {
    expect(parsePort(text)).toBe(expected);
  });

  it.each(table.seed)('seed %j → %j', (text, expected) => {
    expect(isSeed(text)).toBe(expected !== null);
  });

  it.each([
    ['0177.0.0.1', true],
    ['0x7f.1', true],
    ['0X7F.0.0.1', true],
    ['2130706433', true],
    ['10.0.0.1', true],
    ['rooms.example.org.', false],
    ['sala-1.example', false],
    ['1.2.3.example', false],
    ['0xg.example', false],
    ['localhost', false],
  ])('%j ends in a number: %j', (host, expected) => {
    expect(endsInNumber(host)).toBe(expected);
  });
});
