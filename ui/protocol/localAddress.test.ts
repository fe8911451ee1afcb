import { describe, expect, it } from 'vitest';
import { isLocalHost } from './localAddress';

describe('isLocalHost: literal addresses of the own machine and network, and local names', () => {
  it.each([
    ['127.0.0.1', true],
    ['127.255.1.2', true],
    ['0.0.0.0', true],
    ['10.1.2.3', true],
    ['172.16.0.1', true],
    ['172.31.255.255', true],
    ['172.32.0.1', false],
    ['172.15.0.1', false],
    ['192.168.1.1', true],
    ['192.169.1.1', false],
    ['169.254.0.5', true],
    ['8.8.8.8', false],
    ['300.1.1.1', false],
    ['localhost', true],
    ['LocalHost.', true],
    ['api.localhost', true],
    ['printer.local', true],
    ['example.org', false],
    ['localhost.example.org', false],
    ['local', false],
    ['::1', true],
    ['[::1]', true],
    ['[::]', true],
    ['fe80::1', true],
    ['[fe80::1%eth0]', true],
    ['fd12:3456::1', true],
    ['fc00::1', true],
    ['2001:db8::1', false],
    ['[::ffff:127.0.0.1]', true],
    ['[::ffff:7f00:1]', true],
    ['[::ffff:c0a8:101]', true],
    ['[::ffff:808:808]', false],
    ['', false],
  ])('%s → %s', (host, local) => {
    expect(isLocalHost(host)).toBe(local);
  });
});
