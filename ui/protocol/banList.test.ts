import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { banEntryOf, gatherBanLine, type BanEntry } from './banList';

describe('banEntryOf', () => {
  it.each([
    ['0 - ana', { index: 0, name: 'ana' }],
    ['12 - José María ★', { index: 12, name: 'José María ★' }],
    ['\u0003041 - \u0006rojo', { index: 1, name: 'rojo' }],
    ['3 - 4 - nombre raro', { index: 3, name: '4 - nombre raro' }],
    ['0 -  ', null],
    ['ana - 0', null],
    ['Banned list is empty', null],
    ['1- ana', null],
    ['-1 - ana', null],
    ['', null],
  ])('%j', (line, expected) => expect(banEntryOf(line)).toEqual(expected));

  it('any line is either an entry with a name or nothing, and never throws', () => {
    fc.assert(
      fc.property(fc.string({ unit: 'binary' }), (line) => {
        const entry = banEntryOf(line);
        if (entry) expect(entry.name.trim()).not.toBe('');
      }),
    );
  });
});

describe('gatherBanLine', () => {
  it('keeps the entries from the answer lines, whatever else the room says between them', () => {
    const lines = ['ana has joined', '0 - José María', 'Lobby: hola a todos', '\u000314* admin kicked bob', '1 - ñandú ★', 'Ready'];
    const gathered = lines.reduce<readonly BanEntry[]>(gatherBanLine, []);
    expect(gathered).toEqual([
      { index: 0, name: 'José María' },
      { index: 1, name: 'ñandú ★' },
    ]);
  });

  it('an entry sent again replaces its number; entries stay in number order; other lines change nothing', () => {
    const start: readonly BanEntry[] = [{ index: 2, name: 'c' }];
    const one = gatherBanLine(start, '0 - a');
    expect(one).toEqual([
      { index: 0, name: 'a' },
      { index: 2, name: 'c' },
    ]);
    expect(gatherBanLine(one, '2 - z')).toEqual([
      { index: 0, name: 'a' },
      { index: 2, name: 'z' },
    ]);
    expect(gatherBanLine(one, 'nothing here')).toBe(one);
  });
});
