// What must hold for any text a person or a stranger writes, for the pure
// functions that take it (the mention matcher has its own in protocol/): no throw, bounds kept, and length-prefixed packets
// read back as they were built. (Plain PUBLIC, EMOTE and COMMAND bodies with
// ':' do not read back as one field by design: the body runs to the end.)
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseAresPacket } from '../protocol/parser';
import { Packets } from '../protocol/packets';
import { stripFormatting } from '../protocol/formatting';
import { cutName, cutText } from '../protocol/cutText';
import { boundFields, PACKET_FIELDS, TEXT_LIMITS } from '../session/fieldBounds';
import { roomIdOf } from '../state/rooms/roomIdentity';
import { anyText } from '../tests/arbitraryText';
import { linkTarget, safeHref } from './formatted/links';
import { createAresParser } from './formatted/parseAresMessages';

const codePoints = (text: string) => Array.from(text).length;

describe('length-prefixed packets read back as they were built', () => {
  const builders: [string, (a: string, b: string) => string, (a: string, b: string) => string[]][] = [
    ['PM', (a, b) => Packets.pmText(a, b), (a, b) => [a, b]],
    ['BUZZ', (a) => Packets.buzz(a), (a) => [a]],
    ['PERMSG', (a, b) => Packets.personalMessage(a, b), (a, b) => [a, b]],
    ['AVATAR', (a, b) => Packets.avatar(a, b), (a, b) => [a, b]],
    ['AUDIO', (a, b) => Packets.audio(a, b), (a, b) => [a, b]],
    ['SCRIBBLE', (a, b) => Packets.scribble(a, b), (a, b) => [a, b]],
    ['CUSTOM_DATA_HEAD', (a, b) => Packets.customDataHead(a, 3, b), (a, b) => [a, b, '3']],
    ['PM_CUSTOM_DATA_BODY', (a, b) => Packets.pmCustomDataBody(a, b, 'AUDIO'), (a, b) => ['AUDIO', a, b]],
    [
      'LOGIN',
      (a, b) => Packets.login('id', a, '', b, 'Velmora', 'agent'),
      (a, b) => ['6000', 'id', a, 'agent', 'Velmora', b === '' ? 'Velmora' : b, ''],
    ],
  ];
  it.each(builders)('%s', (keyword, build, fields) => {
    fc.assert(
      fc.property(anyText, anyText, (a, b) => {
        expect(parseAresPacket(build(a, b))).toEqual({ keyword, fields: fields(a, b) });
      }),
      { numRuns: 300 },
    );
  });

  it('plain packets carry the text unchanged after the keyword', () => {
    fc.assert(
      fc.property(anyText, (text) => {
        for (const [keyword, frame] of [
          ['PUBLIC', Packets.publicText(text)],
          ['EMOTE', Packets.emoteText(text)],
          ['COMMAND', Packets.cmdText(text)],
        ] as const) {
          expect(frame.slice(0, keyword.length + 1)).toBe(`${keyword}:`);
          expect(frame.slice(keyword.length + 1)).toBe(text);
          expect(parseAresPacket(frame)?.keyword).toBe(keyword);
        }
      }),
    );
  });
});

describe('the frame parser on any text', () => {
  it('never throws; a packet has a keyword without a colon and fields taken from the frame', () => {
    fc.assert(
      fc.property(anyText, (frame) => {
        const packet = parseAresPacket(frame);
        if (!frame.includes(':')) {
          expect(packet).toBeNull();
          return;
        }
        expect(packet?.keyword.includes(':')).toBe(false);
        for (const field of packet?.fields ?? []) expect(frame.includes(field)).toBe(true);
      }),
    );
  });
});

describe('bounds and plain text', () => {
  it('field bounds keep every text field of every packet within its limit', () => {
    const limitOf: Record<string, number> = {
      name: TEXT_LIMITS.name,
      personalMessage: TEXT_LIMITS.personalMessage,
      line: TEXT_LIMITS.line,
      roomName: TEXT_LIMITS.roomName,
    };
    fc.assert(
      fc.property(fc.constantFrom(...Object.keys(PACKET_FIELDS)), fc.array(anyText, { maxLength: 8 }), (keyword, fields) => {
        const bounded = boundFields(keyword, fields);
        expect(bounded).toHaveLength(fields.length);
        PACKET_FIELDS[keyword].forEach((kind, i) => {
          if (kind === null || i >= fields.length || limitOf[kind] === undefined) return;
          expect(codePoints(bounded[i])).toBeLessThanOrEqual(limitOf[kind]);
        });
      }),
      { numRuns: 300 },
    );
  });

  it('cutting keeps at most the asked code points, from the start of the text', () => {
    fc.assert(
      fc.property(anyText, fc.integer({ min: 1, max: 80 }), (text, max) => {
        const name = cutName(text, max);
        expect(codePoints(name)).toBeLessThanOrEqual(max);
        expect(text.startsWith(name)).toBe(true);
        const cut = cutText(text, max);
        expect(codePoints(cut)).toBeLessThanOrEqual(max);
        if (cut !== text) expect(text.startsWith(cut.slice(0, -1))).toBe(true);
      }),
    );
  });

  it('plain text never throws, is never longer, and is its own plain text', () => {
    fc.assert(
      fc.property(anyText, (text) => {
        const plain = stripFormatting(text);
        expect(plain.length).toBeLessThanOrEqual(text.length);
        expect(stripFormatting(plain)).toBe(plain);
      }),
    );
  });
});

describe('room ids and links on any text', () => {
  it('a room id is made for any address and port, and names the same room however the address was cased or padded', () => {
    fc.assert(
      fc.property(anyText, fc.oneof(fc.integer({ min: 1, max: 65535 }), anyText), (address, port) => {
        const id = roomIdOf(address, port);
        expect(roomIdOf(` ${address.toUpperCase()} `, port)).toBe(roomIdOf(address.toUpperCase(), port));
        expect(typeof id).toBe('string');
      }),
    );
  });

  it('a link leads out only by http, https, mailto or tel', () => {
    fc.assert(
      fc.property(anyText, (text) => {
        for (const target of [safeHref(text), linkTarget(text)]) {
          if (target !== null) expect(target).toMatch(/^(https?|mailto|tel):/);
        }
      }),
    );
  });
});

describe('the chat text parser on any text', () => {
  const parse = createAresParser({ fontSize: 16, appFont: 'Inter', colorScheme: 'light' });
  it('never throws, and the runs of the text carry no formatting codes', () => {
    fc.assert(
      fc.property(anyText, fc.option(anyText, { nil: null }), fc.integer({ min: 0, max: 20 }), (text, user, fg) => {
        expect(() => parse({ text, user, fg, bg: 0 })).not.toThrow();
        // The sender's name is drawn as the room sent it; the text's own runs are what must be clean.
        const runs = parse({ text, user: null, fg, bg: 0 });
        for (const run of runs) {
          expect(typeof run.text).toBe('string');
          if (run.type === 'text' || run.type === 'link') expect(run.text).not.toMatch(/[\u0003\u0005\u0006\u0007\u0009]/);
        }
      }),
      { numRuns: 300 },
    );
  });
});
