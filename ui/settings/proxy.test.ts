import { describe, expect, it } from 'vitest';
import type { Invoke } from '../host/bridge';
import { defaultProxy } from '../state/profile/preferences';
import { checkProxyForm, createProxyController, readProxyPreference, roomTestUrl } from './proxy';

const form = (host: string, port: string, username = '', password = '') => ({ host, port, username, password });

describe('checkProxyForm', () => {
  it.each([
    ['socks5', form('127.0.0.1', '9050'), { ok: true, value: { mode: 'socks5', host: '127.0.0.1', port: 9050, username: '' } }],
    ['http', form(' [::1] ', '3128', 'ana', 'pw'), { ok: true, value: { mode: 'http', host: '::1', port: 3128, username: 'ana' } }],
    ['system', form('', ''), { ok: true, value: { ...defaultProxy, mode: 'system' } }],
    ['direct', form('x', 'y', 'z', 'w'), { ok: true, value: { ...defaultProxy } }],
    ['socks5', form('', '9050'), { ok: false, error: 'Escribe el servidor del proxy' }],
    ['socks5', form('proxy.lan/x', '9050'), { ok: false, error: 'El servidor del proxy no es válido' }],
    ['socks5', form('user@proxy', '9050'), { ok: false, error: 'El servidor del proxy no es válido' }],
    ['http', form('proxy', '0'), { ok: false, error: 'El puerto del proxy debe ser un número entre 1 y 65535' }],
    ['http', form('proxy', '65536'), { ok: false, error: 'El puerto del proxy debe ser un número entre 1 y 65535' }],
    ['http', form('proxy', '80a'), { ok: false, error: 'El puerto del proxy debe ser un número entre 1 y 65535' }],
    ['http', form('proxy', '80', '', 'pw'), { ok: false, error: 'Escribe también el usuario del proxy' }],
    ['http', form('proxy', '80', 'ñ'.repeat(128)), { ok: false, error: 'Usuario y contraseña del proxy: 255 bytes como máximo' }],
  ] as const)('%s %j', (mode, values, expected) => {
    expect(checkProxyForm(mode, values)).toEqual(expected);
  });
});

describe('readProxyPreference', () => {
  it('keeps a good stored choice and repairs a damaged one field by field', () => {
    const good = { mode: 'socks5', host: 'h', port: 9050, username: 'u' };
    expect(readProxyPreference(good)).toEqual(good);
    expect(readProxyPreference({ mode: 'tor', host: 5, port: 70000, username: null })).toEqual(defaultProxy);
    expect(readProxyPreference('socks5')).toEqual(defaultProxy);
  });
});

describe('roomTestUrl', () => {
  it('takes a joined room first, then a known one, brackets IPv6 addresses', () => {
    expect(roomTestUrl([{ ip: '10.0.0.1', port: 5000 }], [{ ip: '10.0.0.2', port: 6000 }])).toBe('ws://10.0.0.1:5000');
    expect(roomTestUrl([], [{ ip: '::1', port: 6000 }])).toBe('ws://[::1]:6000');
    expect(roomTestUrl([], [])).toBeNull();
  });
});

describe('the proxy controller', () => {
  function host(answers: Record<string, unknown> = {}) {
    const calls: { command: string; args: Record<string, unknown> }[] = [];
    const invoke = async (command: string, args: Record<string, unknown> = {}) => {
      calls.push({ command, args });
      const answer = answers[command];
      if (answer instanceof Error) throw answer;
      return answer ?? null;
    };
    const controller = createProxyController({ isHost: () => true, invoke: invoke as unknown as Invoke });
    return { calls, controller };
  }

  it('sends the choice without any password, and the password only through its own command', async () => {
    const { calls, controller } = host({ 'proxy:configure': { passwordKnown: false }, 'proxy:set_password': { stored: 'session' } });
    await controller.apply({ mode: 'socks5', host: '127.0.0.1', port: 9050, username: 'ana' });
    expect(controller.state.getState()).toEqual({ applied: true, failed: null, refusals: 0, passwordKnown: false, passwordStore: null });
    await controller.savePassword('s3cr3t');
    expect(calls).toEqual([
      { command: 'proxy:configure', args: { mode: 'socks5', host: '127.0.0.1', port: 9050, username: 'ana' } },
      { command: 'proxy:set_password', args: { password: 's3cr3t' } },
    ]);
    expect(controller.state.getState()).toEqual({ applied: true, failed: null, refusals: 0, passwordKnown: true, passwordStore: 'session' });
  });

  it('is applied only once the host takes a choice: a refusal is kept with its reason and counted', async () => {
    const answers: Record<string, unknown> = { 'proxy:configure': new Error('invalid args') };
    const { controller } = host(answers);
    const choice = { mode: 'system', host: '', port: 0, username: '' } as const;
    await expect(controller.apply(choice)).rejects.toThrow('invalid args');
    await expect(controller.apply(choice)).rejects.toThrow('invalid args');
    expect(controller.state.getState()).toMatchObject({ applied: false, failed: 'invalid args', refusals: 2 });
    answers['proxy:configure'] = { passwordKnown: false };
    await controller.apply(choice);
    expect(controller.state.getState()).toMatchObject({ applied: true, failed: null, refusals: 2 });
  });

  it('"Probar conexión" says what happened', async () => {
    const ok = host();
    expect(await ok.controller.test('ws://127.0.0.1:5000')).toEqual({ ok: true, text: 'Conexión correcta con 127.0.0.1:5000' });
    const refused = host({ 'proxy:test': new Error('Proxy: conexión rechazada') });
    expect(await refused.controller.test('ws://127.0.0.1:5000')).toEqual({ ok: false, text: 'Proxy: conexión rechazada' });
    expect(await refused.controller.test(null)).toEqual({ ok: false, text: 'Añade o únete a una sala para probar la conexión' });
  });
});
