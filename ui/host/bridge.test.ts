import { afterEach, describe, expect, it, vi } from 'vitest';
import fc from 'fast-check';
import { asHostRefusal, HostRefusal, invoke, refusalKind } from './bridge';
import { REFUSAL_KINDS } from './bridgeContract';

function hostRejecting(error: unknown): void {
  window.velmora = { invoke: vi.fn(() => Promise.reject(error)), listen: vi.fn() } as unknown as typeof window.velmora;
}

afterEach(() => {
  delete window.velmora;
});

describe('host refusals', () => {
  it.each([
    ['a listed kind', Object.assign(new Error("No hay conexión activa con id 'sala'"), { kind: 'no_connection' }), 'no_connection'],
    ['no kind', new Error('command x not found'), null],
    ['a kind the contract does not list', Object.assign(new Error('x'), { kind: 'made_up' }), null],
    ['a kind that is no text', Object.assign(new Error('x'), { kind: 3 }), null],
  ])('invoke rejects with the host text and %s', async (_case, error, kind) => {
    hostRejecting(error);
    const refused = await invoke('ws_send', { connectionId: 'sala', message: 'x' }).catch((e: unknown) => e);
    expect(refused).toBeInstanceOf(HostRefusal);
    expect((refused as HostRefusal).message).toBe((error as Error).message);
    expect(refusalKind(refused)).toBe(kind);
  });

  it('without the host, the refusal has no kind', async () => {
    const refused = await invoke('ws_active_connections').catch((e: unknown) => e);
    expect(refused).toBeInstanceOf(HostRefusal);
    expect(refusalKind(refused)).toBeNull();
  });

  it('a plain text or any other value keeps its text and has no kind', () => {
    expect(asHostRefusal('cerrada')).toMatchObject({ message: 'cerrada', kind: null });
    expect(refusalKind(new Error('x'))).toBeNull();
    expect(refusalKind(undefined)).toBeNull();
  });

  it('every listed kind comes through, any other text does not', () => {
    for (const kind of REFUSAL_KINDS) expect(asHostRefusal(Object.assign(new Error(''), { kind })).kind).toBe(kind);
    fc.assert(
      fc.property(fc.string(), fc.string(), (message, kind) => {
        const refusal = asHostRefusal(Object.assign(new Error(message), { kind }));
        expect(refusal.message).toBe(message);
        expect(refusal.kind).toBe((REFUSAL_KINDS as readonly string[]).includes(kind) ? kind : null);
      }),
    );
  });
});
