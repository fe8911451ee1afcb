import { describe, expect, it } from 'vitest';
import { roomIdOf } from './roomIdentity';

describe('roomIdOf: one identity per room, whichever way it was reached', () => {
  it.each([
    // address, port, identity
    ['127.0.0.1', 54321, '127.0.0.1:54321'],
    [' 10.0.0.5 ', ' 5000 ', '10.0.0.5:5000'],
    ['10.0.0.5', '05000', '10.0.0.5:5000'],
    ['Chat.Example.ORG', 80, 'chat.example.org:80'],
    ['[::1]', 9000, '[::1]:9000'],
    ['FE80::1', 9000, '[fe80::1]:9000'],
    ['1.2.3.4', 'x', '1.2.3.4:x'],
  ] as const)('%s and %s → %s', (address, port, id) => {
    expect(roomIdOf(address, port)).toBe(id);
  });
});
