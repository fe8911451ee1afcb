import { describe, expect, it } from 'vitest';
import { isRoomAddress, MANUAL_ROOM_ERRORS, manualRoomRecord, roomAddedText } from './manualRoom';

const NOW = new Date('2026-01-02T03:04:05.000Z');
const form = (extra: Partial<Record<'ip' | 'port' | 'name' | 'topic', string>> = {}) => ({
  ip: '192.168.1.1',
  port: '34567',
  name: 'Mi sala',
  topic: '',
  ...extra,
});

describe('the manual room form', () => {
  it('adds a trimmed hand-added record, with the topic only when given', () => {
    expect(manualRoomRecord(form({ ip: ' 10.0.0.1 ', port: ' 5000 ', name: '  Sala  ', topic: '  hola ' }), NOW)).toEqual({
      ok: true,
      record: {
        id: '10.0.0.1:5000',
        name: 'Sala',
        ip: '10.0.0.1',
        port: 5000,
        topic: 'hola',
        users: 0,
        lastUpdate: NOW.toISOString(),
        server: 'Velmora',
        manual: true,
      },
    });
    const plain = manualRoomRecord(form({ topic: '   ' }), NOW);
    expect(plain.ok && 'topic' in plain.record).toBe(false);
    expect(roomAddedText('Mi sala')).toBe('Sala "Mi sala" añadida.');
  });

  it.each([
    ['a blank address', { ip: '   ' }, MANUAL_ROOM_ERRORS.address],
    ['a path in the address', { ip: '10.0.0.1/evil' }, MANUAL_ROOM_ERRORS.address],
    ['a query', { ip: 'host?x=1' }, MANUAL_ROOM_ERRORS.address],
    ['a fragment', { ip: 'host#x' }, MANUAL_ROOM_ERRORS.address],
    ['a user part', { ip: 'user@host' }, MANUAL_ROOM_ERRORS.address],
    ['a port in the address', { ip: '10.0.0.1:80' }, MANUAL_ROOM_ERRORS.address],
    ['a group above 255', { ip: '10.0.0.256' }, MANUAL_ROOM_ERRORS.address],
    ['three groups', { ip: '10.0.1' }, MANUAL_ROOM_ERRORS.address],
    ['an unbracketed IPv6 address', { ip: '::1' }, MANUAL_ROOM_ERRORS.address],
    ['a broken IPv6 address', { ip: '[::g]' }, MANUAL_ROOM_ERRORS.address],
    ['a blank inside a name', { ip: 'my host' }, MANUAL_ROOM_ERRORS.address],
    ['a blank port', { port: '  ' }, MANUAL_ROOM_ERRORS.port],
    ['port 0', { port: '0' }, MANUAL_ROOM_ERRORS.port],
    ['port 65536', { port: '65536' }, MANUAL_ROOM_ERRORS.port],
    ['a port with letters', { port: '12abc' }, MANUAL_ROOM_ERRORS.port],
    ['an exponent', { port: '1e3' }, MANUAL_ROOM_ERRORS.port],
    ['a fraction', { port: '80.5' }, MANUAL_ROOM_ERRORS.port],
    ['a sign', { port: '+80' }, MANUAL_ROOM_ERRORS.port],
    ['a blank name', { name: ' \t ' }, MANUAL_ROOM_ERRORS.name],
    ['a long name', { name: 'x'.repeat(65) }, MANUAL_ROOM_ERRORS.nameLength],
    ['a long topic', { topic: 'x'.repeat(129) }, MANUAL_ROOM_ERRORS.topicLength],
  ])('refuses %s', (_, change, error) => {
    expect(manualRoomRecord(form(change), NOW)).toEqual({ ok: false, error });
  });

  it('reads the port as digits only (the rule itself: config/seedForm.test.ts)', () => {
    expect(MANUAL_ROOM_ERRORS.port).toBe('El puerto debe ser un número entre 1 y 65535.');
    expect(manualRoomRecord(form({ port: '00080' }), NOW)).toMatchObject({ ok: true, record: { port: 80 } });
    expect(manualRoomRecord(form({ port: '080a' }), NOW)).toEqual({ ok: false, error: MANUAL_ROOM_ERRORS.port });
  });

  it.each(['127.0.0.1', 'localhost', 'chat.example.org', 'sala-1.example', 'ROOMS', '[::1]', '[2001:db8::7]', '[::ffff:10.0.0.1]'])(
    'takes %j as an address',
    (ip) => {
      expect(isRoomAddress(ip)).toBe(true);
      const made = manualRoomRecord(form({ ip }), NOW);
      // The room identity ignores the case of a name, as the address does.
      expect(made.ok && made.record.id).toBe(`${ip.toLowerCase()}:34567`);
      expect(made.ok && made.record.ip).toBe(ip);
    },
  );
});
