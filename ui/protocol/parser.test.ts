import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { parseAresPacket, readFlag, readLeadingInteger, readPort, type AresPacket } from './parser';

describe('parseAresPacket', () => {
  it.each<[string, string, AresPacket | null]>([
    ['no colon at all', 'PUBLIC hello', null],
    ['empty frame', '', null],
    ['keyword and colon alone', 'ACK:', { keyword: 'ACK', fields: [] }],
    ['body without a second colon is not read', 'USERLIST_END:junk,5', { keyword: 'USERLIST_END', fields: [] }],
    ['empty keyword', ':3:abc', { keyword: '', fields: ['abc'] }],
    ['lower-case keyword kept as sent', 'public:1:x', { keyword: 'public', fields: ['x'] }],
    ['two fields', 'PUBLIC:5,5:aliceHello', { keyword: 'PUBLIC', fields: ['alice', 'Hello'] }],
    ['5 and 0 over a five-character name', 'JOIN:5,0:alice', { keyword: 'JOIN', fields: ['alice', ''] }],
    ['field holding colons and commas', 'PUBLIC:3,7:bobh:i,a:b', { keyword: 'PUBLIC', fields: ['bob', 'h:i,a:b'] }],
    ['emoji counts two units', 'PUBLIC:3,3:bob😀!', { keyword: 'PUBLIC', fields: ['bob', '😀!'] }],
    ['empty entry reads 0 and consumes nothing', 'PM:,3:bob', { keyword: 'PM', fields: ['', 'bob'] }],
    ['non-numeric entry reads 0', 'PM:x,3:bob', { keyword: 'PM', fields: ['', 'bob'] }],
    ['negative entry reads 0', 'PM:-2,3:bob', { keyword: 'PM', fields: ['', 'bob'] }],
    ['fraction cut toward zero', 'PM:2.9,1:bob', { keyword: 'PM', fields: ['bo', 'b'] }],
    ['leading blanks and trailing junk', 'PM: 2x,1:bob', { keyword: 'PM', fields: ['bo', 'b'] }],
    ['exponent is not read', 'PM:1e2,1:bob', { keyword: 'PM', fields: ['b', 'o'] }],
    ['huge length takes the rest', 'PM:99999999999999999999999,3:bob', { keyword: 'PM', fields: ['bob', ''] }],
    ['length beyond the payload: short field, later ones empty', 'PM:2,9,4:abcdef', { keyword: 'PM', fields: ['ab', 'cdef', ''] }],
    ['leftover payload ignored', 'BUZZ:3:bobEXTRA', { keyword: 'BUZZ', fields: ['bob'] }],
    ['empty length list gives one empty field', 'X::abc', { keyword: 'X', fields: [''] }],
    ['trailing comma gives an extra empty field', 'X:1,:ab', { keyword: 'X', fields: ['a', ''] }],
    ['missing fields stay missing', 'PART::', { keyword: 'PART', fields: [''] }],
  ])('%s', (_name, frame, expected) => {
    expect(parseAresPacket(frame)).toEqual(expected);
  });

  it('is not fooled by non-string input', () => {
    expect(parseAresPacket(undefined as unknown as string)).toBeNull();
    expect(parseAresPacket(42 as unknown as string)).toBeNull();
  });

  it('splits a large media block without copying past its end', () => {
    const data = 'A'.repeat(30000);
    expect(parseAresPacket(`AUDIO_BLOCK:${data.length}:${data}`)).toEqual({ keyword: 'AUDIO_BLOCK', fields: [data] });
  });
});

describe('parseAresPacket on random frames', () => {
  const lengthEntry = fc.oneof(
    fc.nat({ max: 40 }).map(String),
    fc.integer({ min: -50, max: -1 }).map(String),
    fc.constantFrom(
      '',
      ' 3',
      '2.5',
      '1e9',
      'NaN',
      '99999999999999999999',
      '999999999999999',
      '0000000000000012',
      '-0',
      '0x10',
      '\t7',
      '+4',
      '\u00a05',
    ),
    fc.string({ maxLength: 4 }),
  );
  const anyChar = fc.string({ unit: 'binary', maxLength: 80 });
  const frame = fc.oneof(
    anyChar,
    fc
      .tuple(fc.string({ maxLength: 12 }), fc.array(lengthEntry, { maxLength: 8 }), anyChar)
      .map(([keyword, lengths, payload]) => `${keyword}:${lengths.join(',')}:${payload}`),
  );

  it('never throws and keeps the splitting invariants', () => {
    fc.assert(
      fc.property(frame, (text) => {
        const packet = parseAresPacket(text);
        const first = text.indexOf(':');
        if (first < 0) {
          expect(packet).toBeNull();
          return;
        }
        expect(packet).not.toBeNull();
        const { keyword, fields } = packet!;
        expect(keyword).toBe(text.slice(0, first));
        const second = text.indexOf(':', first + 1);
        if (second < 0) {
          expect(fields).toEqual([]);
          return;
        }
        const entries = text.slice(first + 1, second).split(',');
        expect(fields).toHaveLength(entries.length);
        // Each field is cut by its entry read as parseInt reads it (unreadable
        // or negative as 0), in order, never past the payload.
        const payload = text.slice(second + 1);
        let at = 0;
        const expected = entries.map((entry) => {
          const n = parseInt(entry, 10);
          const field = payload.slice(at, at + (n > 0 ? n : 0));
          at += field.length;
          return field;
        });
        expect(fields).toEqual(expected);
      }),
      { numRuns: 3000 },
    );
  });

  it('round-trips any list of fields built in the length-prefixed form', () => {
    fc.assert(
      fc.property(
        fc.string({ maxLength: 10 }).filter((k) => !k.includes(':')),
        fc.array(fc.string({ unit: 'binary' }), { minLength: 1, maxLength: 8 }),
        (keyword, fields) => {
          const frame = `${keyword}:${fields.map((f) => f.length).join(',')}:${fields.join('')}`;
          expect(parseAresPacket(frame)).toEqual({ keyword, fields });
        },
      ),
      { numRuns: 1000 },
    );
  });
});

describe('field readers', () => {
  it.each<[string | undefined, number | undefined]>([
    ['3', 3],
    ['  12abc', 12],
    ['-1', -1],
    ['+7', 7],
    ['', undefined],
    ['abc', undefined],
    [undefined, undefined],
  ])('readLeadingInteger(%j) = %j', (field, value) => {
    expect(readLeadingInteger(field)).toBe(value);
  });

  it.each<[string | undefined, number | undefined]>([
    ['54321', 54321],
    [' 8080 ', 8080],
    ['80a', undefined],
    ['', undefined],
    ['0', undefined],
    ['65536', undefined],
    ['0x50', undefined],
    ['1e3', undefined],
    ['-80', undefined],
    [undefined, undefined],
  ])('readPort(%j) = %j', (field, value) => {
    expect(readPort(field)).toBe(value);
  });

  it.each<[string | undefined, boolean]>([
    ['1', true],
    [' 1', true],
    ['1.0', true],
    ['0', false],
    ['', false],
    ['2', false],
    ['yes', false],
    [undefined, false],
  ])('readFlag(%j) = %j', (field, value) => {
    expect(readFlag(field)).toBe(value);
  });
});
