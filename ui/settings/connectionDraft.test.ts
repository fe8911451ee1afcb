import { describe, expect, it } from 'vitest';
import type { ProxyPreference } from '../state/profile/preferences';
import { draftDiffers, draftOf, type ConnectionDraft } from './connectionDraft';

const socks: ProxyPreference = { mode: 'socks5', host: '127.0.0.1', port: 9050, username: 'ana' };
const direct: ProxyPreference = { mode: 'direct', host: '', port: 0, username: '' };

describe('draftDiffers', () => {
  const from = (stored: ProxyPreference, change: Partial<ConnectionDraft>): ConnectionDraft => ({ ...draftOf(stored), ...change });
  it.each([
    ['the way in force, untouched', socks, {}, false],
    ['blanks around the server and port only', socks, { host: ' 127.0.0.1 ', port: '9050 ' }, false],
    ['another server', socks, { host: '127.0.0.2' }, true],
    ['another port', socks, { port: '9051' }, true],
    ['another user', socks, { username: 'eva' }, true],
    ['a password typed', socks, { password: 'x' }, true],
    ['another way with the same server', socks, { mode: 'http' }, true],
    ['a way with a server chosen over "Directa", nothing written yet', direct, { mode: 'socks5' }, true],
    ['"Directa" with leftovers in the hidden fields', direct, { host: 'x' }, false],
  ] as const)('%s: %s', (_what, stored, change, differs) => {
    expect(draftDiffers(from(stored, change), stored)).toBe(differs);
  });
});
