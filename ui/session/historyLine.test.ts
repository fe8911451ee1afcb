import { describe, expect, it } from 'vitest';
import type { Message } from '../state/types';
import { highlightPieces, toHistoryLine, toMessage } from './historyLine';

const room = { ip: '127.0.0.1', port: 5000, name: 'Sala' };
const msg = (type: Message['type'], user: string, text: string, emote?: true): Message => ({
  id: 'x',
  type,
  user,
  text,
  ...(emote ? { emote } : {}),
});

describe('toHistoryLine', () => {
  const cases: Array<{ name: string; message: Message; peer?: string; kept: null | Partial<ReturnType<typeof toHistoryLine>> }> = [
    {
      name: 'public line',
      message: msg('PUBLICMESSAGE', 'ana', '\u000304hola\u0006 mundo'),
      kept: { kind: 'public', sender: 'ana', text: '\u000304hola\u0006 mundo', plain: 'hola mundo', outgoing: false, peer: '' },
    },
    { name: 'own public line', message: msg('PUBLICMESSAGE', 'yo', 'hola'), kept: { kind: 'public', sender: 'yo', outgoing: true } },
    { name: 'emote', message: msg('SERVERMESSAGE', '', 'ana saluda a todos', true), kept: { kind: 'emote', sender: 'ana', text: 'saluda a todos' } },
    { name: 'room notice', message: msg('SERVERMESSAGE', '', 'Ready'), kept: null },
    { name: 'join', message: msg('JOINMESSAGE', '', 'ana has joined'), kept: null },
    { name: 'part', message: msg('PARTMESSAGE', '', 'ana has parted'), kept: null },
    { name: 'topic', message: msg('ANNOUNCEMESSAGE', '', 'tema'), kept: null },
    {
      name: 'picture',
      message: msg('SCRIBBLEMESSAGE', 'ana', 'data:image/jpeg;base64,/9j/AAAA'),
      kept: { text: '[imagen]', plain: '[imagen]', kind: 'public' },
    },
    { name: 'gif', message: msg('SCRIBBLEMESSAGE', '', 'R0lGODlhAQABAAAAACw='), kept: { text: '[GIF]' } },
    { name: 'clip', message: msg('AUDIOMESSAGE', 'ana', 'data:audio/mp4;base64,AAAA'), kept: { text: '[audio]' } },
    {
      name: 'private in',
      peer: 'ana',
      message: msg('PRIVATEMESSAGE', 'ana', 'psst'),
      kept: { kind: 'private', sender: 'ana', peer: 'ana', outgoing: false },
    },
    {
      name: 'private own',
      peer: 'ana',
      message: msg('PRIVATEMESSAGE', 'yo', 'hey'),
      kept: { kind: 'private', sender: 'yo', peer: 'ana', outgoing: true },
    },
    { name: 'private notice', peer: 'ana', message: msg('PRIVATEMESSAGE', '', 'User offline'), kept: null },
    {
      name: 'private picture',
      peer: 'ana',
      message: msg('PRIVATESCRIBBLEMESSAGE', 'ana', 'data:image/png;base64,AA'),
      kept: { text: '[imagen]', kind: 'private' },
    },
    { name: 'private clip', peer: 'ana', message: msg('PRIVATEAUDIOMESSAGE', 'ana', 'AAAA'), kept: { text: '[audio]' } },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const line = toHistoryLine(c.message, { room, peer: c.peer, ownName: 'yo', time: 42 });
      if (c.kept === null) {
        expect(line).toBeNull();
        return;
      }
      expect(line).toMatchObject({ room: '127.0.0.1:5000', roomName: 'Sala', time: 42, ...c.kept });
    });
  }

  it('keeps the time in whole milliseconds, as the host takes it', () => {
    for (const time of [1_767_540_000_000.4, 1_767_540_000_000.9, 42]) {
      const line = toHistoryLine(msg('PUBLICMESSAGE', 'ana', 'hola'), { room, ownName: 'yo', time });
      expect(Number.isInteger(line?.time)).toBe(true);
      expect(line?.time).toBe(Math.trunc(time));
    }
  });
});

describe('toMessage', () => {
  it('draws a kept line with the items of live lines', () => {
    const base = { id: 7, room: 'r', room_name: 'Sala', peer: '', sender: 'ana', outgoing: false, time: 1 };
    expect(toMessage({ ...base, kind: 'public', text: 'hola' })).toEqual({ id: 'history-7', type: 'PUBLICMESSAGE', user: 'ana', text: 'hola' });
    expect(toMessage({ ...base, kind: 'emote', text: 'saluda' })).toEqual({
      id: 'history-7',
      type: 'SERVERMESSAGE',
      user: '',
      text: 'ana saluda',
      emote: true,
    });
    expect(toMessage({ ...base, kind: 'private', text: 'psst' }).type).toBe('PRIVATEMESSAGE');
  });
});

describe('highlightPieces', () => {
  it.each([
    [
      'hola mundo',
      [[5, 10]],
      [
        ['hola ', false],
        ['mundo', true],
      ],
    ],
    [
      'a b c',
      [
        [4, 5],
        [0, 1],
      ],
      [
        ['a', true],
        [' b ', false],
        ['c', true],
      ],
    ],
    [
      'corto',
      [[3, 99]],
      [
        ['cor', false],
        ['to', true],
      ],
    ],
    ['nada', [], [['nada', false]]],
    [
      '😀 x',
      [[3, 4]],
      [
        ['😀 ', false],
        ['x', true],
      ],
    ],
  ] as const)('%s', (text, ranges, pieces) => {
    expect(highlightPieces(text, ranges as unknown as Array<[number, number]>).map((p) => [p.text, p.hit])).toEqual(pieces);
  });
});
