import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { findRoomLink, findRoomLinkForm, MAX_SAVED_ROOM_NAME, savedRoomRecord } from './roomLink';

const FORM = /Chatroom: \[([^\]]+)\]\(([^),]+),(\d+)\)/;

describe('room links', () => {
  it.each([
    ['Chatroom: [Sala](10.0.0.1,5000)', { name: 'Sala', address: '10.0.0.1', port: '5000' }],
    ['join us! Chatroom: [Sala (x)](10.0.0.1,5000) now', { name: 'Sala (x)', address: '10.0.0.1', port: '5000' }],
    ['Chatroom: [a[b](h,1)', { name: 'a[b', address: 'h', port: '1' }],
    ['Chatroom: [](1.1.1.1,1) Chatroom: [B](2.2.2.2,2)', { name: 'B', address: '2.2.2.2', port: '2' }],
    ['Chatroom: [A](1.1.1.1,x) Chatroom: [B](2.2.2.2,22)', { name: 'B', address: '2.2.2.2', port: '22' }],
    ['Chatroom: [A](1.1.1.1,5000', null],
    ['Chatroom: [A](1.1.1.1,)', null],
    ['Chatroom: [A] (1.1.1.1,1)', null],
    ['chatroom: [A](1.1.1.1,1)', null],
    ['Chatroom: [A](1.1),1)', null],
    ['Chatroom: [a][b](h,1)', null],
  ])('%s', (text, expected) => {
    expect(findRoomLinkForm(text)).toEqual(expected);
  });

  it('agrees with the form as a regular expression on random texts', () => {
    const piece = fc.constantFrom('Chatroom: [', 'Chatroom: ', '[', ']', '(', ')', ',', 'a', '1', '10.0.0.1', ' ', ']( ');
    fc.assert(
      fc.property(fc.array(piece, { maxLength: 12 }), (parts) => {
        const text = parts.join('');
        const m = FORM.exec(text);
        expect(findRoomLinkForm(text)).toEqual(m ? { name: m[1], address: m[2], port: m[3] } : null);
      }),
      { numRuns: 3000 },
    );
  });

  it('holds a room link only with a dotted IPv4 address', () => {
    expect(findRoomLink('Chatroom: [Sala](10.0.0.1,5000)')).toEqual({ name: 'Sala', address: '10.0.0.1', port: '5000' });
    expect(findRoomLink('Chatroom: [Sala](10.0.0.256,5000)')).toBeNull();
    expect(findRoomLink('Chatroom: [Sala](evil.example,5000)')).toBeNull();
    // the first form counts even when a later one would be valid
    expect(findRoomLink('Chatroom: [A](host,1) Chatroom: [B](1.2.3.4,2)')).toBeNull();
  });

  it('the saved record: the room identity address:port (as discovery gives it), users 0, server as in the text', () => {
    const now = new Date('2024-05-01T10:00:00Z');
    expect(savedRoomRecord({ name: 'Sala', address: '10.0.0.1', port: '5000' }, now)).toEqual({
      id: '10.0.0.1:5000',
      name: 'Sala',
      ip: '10.0.0.1',
      port: 5000,
      users: 0,
      lastUpdate: '2024-05-01T10:00:00.000Z',
      server: '10.0.0.1:5000',
    });
  });

  it.each([
    ['a short name', 'Sala', 'Sala'],
    ['a name of exactly the limit', 'x'.repeat(MAX_SAVED_ROOM_NAME), 'x'.repeat(MAX_SAVED_ROOM_NAME)],
    ['a megabyte of name', 'y'.repeat(1_000_000), 'y'.repeat(MAX_SAVED_ROOM_NAME)],
    ['an emoji across the limit', `${'z'.repeat(MAX_SAVED_ROOM_NAME - 1)}😀tail`, 'z'.repeat(MAX_SAVED_ROOM_NAME - 1)],
  ])('a saved room keeps a bounded name: %s', (_what, name, saved) => {
    const record = savedRoomRecord({ name, address: '10.0.0.1', port: '5000' });
    expect(record.name).toBe(saved);
    expect(record.id).toBe('10.0.0.1:5000');
  });

  it('reads hostile texts in linear time', () => {
    const hostile = [
      'Chatroom: ['.repeat(30_000),
      'Chatroom: [a]('.repeat(30_000),
      'Chatroom: [a](b,'.repeat(30_000) + '1',
      'Chatroom: [a](' + 'Chatroom: [a]('.repeat(20_000) + 'x,' + '1'.repeat(100_000),
    ];
    const started = performance.now();
    for (const text of hostile) expect(findRoomLinkForm(text)).toBeNull();
    expect(performance.now() - started).toBeLessThan(2000);
  });
});
