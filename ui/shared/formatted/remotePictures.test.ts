import { describe, expect, it } from 'vitest';
import { pictureSource, pictureVerdict, remotePictureMode, withTrustedHost, type PictureConsent, type RemotePictureMode } from './remotePictures';

describe('pictureSource: what a picture address from chat text is', () => {
  it.each([
    ['data:image/png;base64,iVBOR', { kind: 'carried', src: 'data:image/png;base64,iVBOR' }],
    ['blob:velmora://localhost/1234', { kind: 'carried', src: 'blob:velmora://localhost/1234' }],
    ['https://pics.example.org/gato.png', { kind: 'remote', src: 'https://pics.example.org/gato.png', host: 'pics.example.org' }],
    ['https://PICS.Example.org/a.gif', { kind: 'remote', src: 'https://pics.example.org/a.gif', host: 'pics.example.org' }],
    ['http://cdn.example.net/x.jpg', { kind: 'remote', src: 'http://cdn.example.net/x.jpg', host: 'cdn.example.net' }],
    ['http://127.0.0.1:8080/x.png', { kind: 'local', host: '127.0.0.1' }],
    // The URL parser reads other forms of an IPv4 address; so does the check.
    ['http://2130706433/x.png', { kind: 'local', host: '127.0.0.1' }],
    ['http://0x7f.1/x.png', { kind: 'local', host: '127.0.0.1' }],
    ['https://192.168.1.1/router.png', { kind: 'local', host: '192.168.1.1' }],
    ['https://[::1]/x.png', { kind: 'local', host: '[::1]' }],
    ['https://localhost/x.png', { kind: 'local', host: 'localhost' }],
    ['https://nas.local/x.png', { kind: 'local', host: 'nas.local' }],
    ['javascript:alert(1)', { kind: 'none' }],
    ['data:text/html,<b>x</b>', { kind: 'none' }],
    ['no es una dirección', { kind: 'none' }],
  ])('%s', (address, source) => {
    expect(pictureSource(address)).toEqual(source);
  });
});

/** The first bytes of a PNG declaring this size, as a data address. */
function declaredPng(width: number, height: number): string {
  const bytes = new Uint8Array(33);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  new DataView(bytes.buffer).setUint32(16, width);
  new DataView(bytes.buffer).setUint32(20, height);
  return `data:image/png;base64,${btoa(String.fromCharCode(...bytes))}`;
}

describe('pictures carried in the line get the header check of outgoing ones', () => {
  it.each([
    [1000, 1000, 'carried'],
    [10_000, 5000, 'carried'],
    [10_000, 5001, 'too-large'],
    [100_000, 100_000, 'too-large'],
  ])('%i × %i → %s', (width, height, kind) => {
    expect(pictureSource(declaredPng(width, height)).kind).toBe(kind);
  });
});

describe('pictureVerdict: drawn, offered or only named', () => {
  const remote = pictureSource('https://pics.example.org/gato.png');
  const consent = (mode: RemotePictureMode, extra: Partial<PictureConsent> = {}): PictureConsent => ({
    mode,
    trustedHosts: [],
    loaded: false,
    ...extra,
  });
  it.each([
    ['a remote picture asks by default', remote, consent('ask'), 'ask'],
    ['a remote picture shows after "Cargar imagen"', remote, consent('ask', { loaded: true }), 'show'],
    ['a trusted site shows', remote, consent('ask', { trustedHosts: ['pics.example.org'] }), 'show'],
    ['another site of a trusted one still asks', remote, consent('ask', { trustedHosts: ['example.org'] }), 'ask'],
    ['"Siempre" shows', remote, consent('always'), 'show'],
    ['"Nunca" refuses, trusted or not', remote, consent('never', { trustedHosts: ['pics.example.org'] }), 'refuse'],
    ['"Nunca" still lets a pressed "Cargar imagen" show', remote, consent('never', { loaded: true }), 'show'],
    ['a carried picture shows whatever the mode', pictureSource('data:image/gif;base64,R0lG'), consent('never'), 'show'],
    ['a local address is refused even with "Siempre"', pictureSource('http://10.0.0.1/a.png'), consent('always'), 'refuse'],
    ['nothing drawable is refused', pictureSource('javascript:x'), consent('always'), 'refuse'],
  ] as const)('%s', (_what, source, given, verdict) => {
    expect(pictureVerdict(source, given)).toBe(verdict);
  });

  it('the stored mode is read safely and trusted hosts stay bounded and unique', () => {
    expect(['ask', 'always', 'never', 'x', 3, undefined].map(remotePictureMode)).toEqual(['ask', 'always', 'never', 'ask', 'ask', 'ask']);
    expect(withTrustedHost(['a', 'b'], 'a')).toEqual(['b', 'a']);
    const many = Array.from({ length: 200 }, (_, i) => `h${i}`);
    const next = withTrustedHost(many, 'nuevo');
    expect(next).toHaveLength(200);
    expect(next[0]).toBe('h1');
    expect(next.at(-1)).toBe('nuevo');
  });
});
