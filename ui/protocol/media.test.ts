import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  base64ToBlob,
  chooseTransferForm,
  dataUrlPayload,
  decodeBase64,
  decodeDataUrl,
  mediaPayload,
  planMediaTransfer,
  romanToScalar,
  sniffAudioType,
  type MediaTransferRequest,
  type RoomCapability,
} from './media';
import { parseAresPacket } from './parser';

describe('romanToScalar', () => {
  it.each<[string | null | undefined, number]>([
    ['', 0],
    [null, 0],
    [undefined, 0],
    ['I', 1],
    ['II', 2],
    ['IV', 4],
    ['VI', 6],
    ['IX', 9],
    ['XIV', 14],
    ['MCMXCIV', 1994],
    ['IIII', 4],
  ])('%j = %i', (text, value) => {
    expect(romanToScalar(text)).toBe(value);
  });

  it.each(['ii', 'V1', 'I I', '2', 'x'])('%j is not a number', (text) => {
    expect(romanToScalar(text)).toBeNaN();
  });
});

describe('the payload of a data address', () => {
  it.each([
    ['data:image/png;base64,AAAA', 'AAAA'],
    ['data:audio/mp3;base64,AA,BB', 'AA,BB'],
    ['data:,', ''],
    ['AAAA', ''],
    ['data:image/png;base64', ''],
    ['', ''],
  ])('of %j is %j', (address, payload) => {
    expect(dataUrlPayload(address)).toBe(payload);
  });

  it('travels as a picture and a scribble; a clip travels whole; a text that is no data address sends nothing', () => {
    expect(mediaPayload('scribble', 'data:image/jpeg;base64,/9j/')).toBe('/9j/');
    expect(mediaPayload('audio', 'data:audio/mp3;base64,SUQz')).toBe('data:audio/mp3;base64,SUQz');
    expect(mediaPayload('scribble', 'no comma here')).toBe('');
  });
});

describe('chooseTransferForm', () => {
  const room = (supportsvelmora: boolean, version: string | null): RoomCapability => ({ supportsvelmora, version });
  it.each<[string, 'public' | 'private', RoomCapability, string]>([
    ['public, version II', 'public', room(true, 'II'), 'pieces'],
    ['private, version IV', 'private', room(true, 'IV'), 'pieces'],
    ['public, version I', 'public', room(true, 'I'), 'single'],
    ['private, version I', 'private', room(true, 'I'), 'none'],
    ['not product-aware', 'public', room(false, 'II'), 'none'],
    ['marked but no version', 'public', room(true, ''), 'none'],
    ['version never announced', 'public', room(true, null), 'none'],
    ['lower-case numeral is no number', 'public', room(true, 'ii'), 'none'],
  ])('%s', (_name, conversation, capability, form) => {
    expect(chooseTransferForm(conversation, capability)).toBe(form);
  });
});

describe('planMediaTransfer', () => {
  const v2: RoomCapability = { supportsvelmora: true, version: 'II' };
  const v1: RoomCapability = { supportsvelmora: true, version: 'I' };
  const base = (over: Partial<MediaTransferRequest>): MediaTransferRequest => ({
    kind: 'audio',
    dataUrl: '',
    conversation: { kind: 'public' },
    room: v2,
    ownName: 'alice',
    transferId: '1700000000000',
    ...over,
  });
  const parsed = (packets: string[]) => packets.map((p) => parseAresPacket(p)!);

  it('a public clip of 65000 characters: head with 3, bodies of 30000, 30000, 5000 cut from the whole data URL', async () => {
    const header = 'data:audio/mp3;base64,';
    const dataUrl = header + 'A'.repeat(65000 - header.length);
    const plan = await planMediaTransfer(base({ dataUrl }));
    const [head, ...bodies] = parsed(plan.packets);
    expect(plan.form).toBe('pieces');
    expect(head).toEqual({ keyword: 'CUSTOM_DATA_HEAD', fields: ['alice', '1700000000000', '3'] });
    expect(bodies.map((b) => [b.keyword, b.fields[0], b.fields[1], b.fields[2].length])).toEqual([
      ['CUSTOM_DATA_BODY', 'AUDIO', '1700000000000', 30000],
      ['CUSTOM_DATA_BODY', 'AUDIO', '1700000000000', 30000],
      ['CUSTOM_DATA_BODY', 'AUDIO', '1700000000000', 5000],
    ]);
    expect(bodies.map((b) => b.fields[2]).join('')).toBe(dataUrl);
    expect(plan.localCopy).toBeNull();
  });

  it('a picture payload of exactly 30000 characters: head with 1 and one body of the bare payload', async () => {
    const payload = 'B'.repeat(30000);
    const plan = await planMediaTransfer(base({ kind: 'scribble', dataUrl: `data:image/jpeg;base64,${payload}` }));
    expect(parsed(plan.packets)).toEqual([
      { keyword: 'CUSTOM_DATA_HEAD', fields: ['alice', '1700000000000', '1'] },
      { keyword: 'CUSTOM_DATA_BODY', fields: ['SCRIBBLE', '1700000000000', payload] },
    ]);
  });

  it('a private clip goes to the peer by name and comes back as a local copy', async () => {
    const dataUrl = 'data:audio/mp3;base64,T2dnUw==';
    const plan = await planMediaTransfer(base({ dataUrl, conversation: { kind: 'private', peerName: 'bob' } }));
    expect(parsed(plan.packets)).toEqual([
      { keyword: 'PM_CUSTOM_DATA_HEAD', fields: ['bob', '1700000000000', '1'] },
      { keyword: 'PM_CUSTOM_DATA_BODY', fields: ['AUDIO', '1700000000000', dataUrl] },
    ]);
    expect(plan.localCopy).toEqual({ type: 'PRIVATEAUDIOMESSAGE', user: 'alice', text: dataUrl });
  });

  it('a private picture keeps the whole data URL as the local copy but sends the bare payload', async () => {
    const dataUrl = 'data:image/jpeg;base64,/9j/4AAQ';
    const plan = await planMediaTransfer(base({ kind: 'scribble', dataUrl, conversation: { kind: 'private', peerName: 'bob' } }));
    expect(parsed(plan.packets)[1]).toEqual({ keyword: 'PM_CUSTOM_DATA_BODY', fields: ['SCRIBBLE', '1700000000000', '/9j/4AAQ'] });
    expect(plan.localCopy).toEqual({ type: 'PRIVATESCRIBBLEMESSAGE', user: 'alice', text: dataUrl });
  });

  it('version I: one AUDIO or SCRIBBLE packet in public, nothing in private', async () => {
    const clip = 'data:audio/mp3;base64,' + 'C'.repeat(70000);
    const audio = await planMediaTransfer(base({ dataUrl: clip, room: v1 }));
    expect(audio.form).toBe('single');
    expect(parsed(audio.packets)).toEqual([{ keyword: 'AUDIO', fields: ['alice', clip] }]);

    const picture = await planMediaTransfer(base({ kind: 'scribble', dataUrl: 'data:image/jpeg;base64,QUJD', room: v1 }));
    expect(parsed(picture.packets)).toEqual([{ keyword: 'SCRIBBLE', fields: ['alice', 'QUJD'] }]);

    const privately = await planMediaTransfer(base({ dataUrl: clip, room: v1, conversation: { kind: 'private', peerName: 'bob' } }));
    expect(privately).toEqual({ form: 'none', packets: [], localCopy: null });
  });

  it('sends nothing for an empty payload or a room that is not product-aware', async () => {
    expect((await planMediaTransfer(base({ dataUrl: '' }))).packets).toEqual([]);
    expect((await planMediaTransfer(base({ kind: 'scribble', dataUrl: 'data:image/jpeg;base64,' }))).packets).toEqual([]);
    expect((await planMediaTransfer(base({ dataUrl: 'data:audio/mp3;base64,AA', room: { supportsvelmora: false, version: 'II' } }))).packets).toEqual(
      [],
    );
  });

  it('takes the transfer id from the clock when none is given', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1234567890123);
    try {
      const plan = await planMediaTransfer(base({ dataUrl: 'data:audio/mp3;base64,AA', transferId: undefined }));
      expect(parsed(plan.packets).map((p) => p.fields[1])).toEqual(['1234567890123', '1234567890123']);
    } finally {
      vi.restoreAllMocks();
    }
  });
});

describe('decoding and sniffing', () => {
  const b64 = (bytes: number[]) => btoa(String.fromCharCode(...bytes));
  const text = (s: string) => Array.from(s, (c) => c.charCodeAt(0));

  it.each<[string, number[] | null]>([
    ['QUJD', text('ABC')],
    ['QUI=', text('AB')],
    ['QUI', text('AB')], // unpadded
    ['QQ==', text('A')],
    ['', []],
    ['QU JD', null],
    ['QUJD\n', null],
    ['QUJ*', null],
    ['Q', null],
    ['QU=', null],
    ['QUJD=', null],
    ['-_8=', null], // URL-safe alphabet is not standard Base64
  ])('decodeBase64(%j)', (input, bytes) => {
    const out = decodeBase64(input);
    expect(out === null ? null : Array.from(out)).toEqual(bytes);
  });

  it('decodeDataUrl reads the media type up to the first semicolon', () => {
    expect(decodeDataUrl('data:audio/mp3;base64,QUJD')).toEqual({ mediaType: 'audio/mp3', bytes: new Uint8Array(text('ABC')) });
    expect(decodeDataUrl('data:audio/mp3;base64,%%%')).toBeNull();
    expect(decodeDataUrl('QUJD')).toBeNull();
  });

  it.each<[string, number[], string | null]>([
    ['Ogg', [...text('OggS'), 0, 2], 'audio/ogg'],
    ['WebM', [0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42], 'audio/webm'],
    ['MP4', [0, 0, 0, 0x1c, ...text('ftypM4A ')], 'audio/mp4'],
    ['FLAC', [...text('fLaC'), 0, 0, 0, 0x22], 'audio/flac'],
    ['AIFF', [...text('FORM'), 0, 0, 0x10, 0, ...text('AIFFCOMM')], 'audio/aiff'],
    ['FORM that is not AIFF', [...text('FORM'), 0, 0, 0, 0, ...text('ILBM')], null],
    ['WAV', [...text('RIFF'), 0x24, 0, 0, 0, ...text('WAVEfmt ')], 'audio/wav'],
    ['MP3 with ID3', [...text('ID3'), 4, 0], 'audio/mpeg'],
    ['MP3 frame', [0xff, 0xfb, 0x90, 0x64], 'audio/mpeg'],
    ['AAC ADTS', [0xff, 0xf1, 0x50, 0x80], 'audio/aac'],
    ['RIFF that is not WAVE', [...text('RIFF'), 0, 0, 0, 0, ...text('AVI ')], null],
    ['too short', [0xff], null],
    ['unknown', text('hello world'), null],
    ['empty', [], null],
  ])('sniffAudioType: %s', (_name, bytes, type) => {
    expect(sniffAudioType(new Uint8Array(bytes))).toBe(type);
  });

  describe('base64ToBlob', () => {
    const created: Blob[] = [];
    afterEach(() => {
      created.length = 0;
      vi.restoreAllMocks();
    });
    const spyUrls = () =>
      vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
        created.push(blob as Blob);
        return `blob:test/${created.length}`;
      });

    it('labels a clip declared audio/mp3 with the format found in its bytes', async () => {
      spyUrls();
      const url = await base64ToBlob(`data:audio/mp3;base64,${b64([...text('OggS'), 0, 2, 7])}`);
      expect(url).toBe('blob:test/1');
      expect(created[0].type).toBe('audio/ogg');
      expect(new Uint8Array(await created[0].arrayBuffer())).toEqual(new Uint8Array([...text('OggS'), 0, 2, 7]));
    });

    it.each<[string, string, number[]]>([
      ['audio/mp3', 'unrecognised bytes', text('????')],
      ['image/png', 'a picture type on audio bytes', [...text('OggS')]],
      ['text/html', 'a page', text('<script>alert(1)</script>')],
      ['image/svg+xml', 'a drawing with script', text('<svg onload="x()"/>')],
      ['', 'no type at all', text('ID')],
    ])('never uses the declared type %j (%s)', async (declared, _what, bytes) => {
      spyUrls();
      await base64ToBlob(`data:${declared};base64,${b64(bytes)}`);
      const sniffed = sniffAudioType(new Uint8Array(bytes));
      expect(created[0].type).toBe(sniffed ?? 'application/octet-stream');
      expect(created[0].type).not.toBe(declared);
    });

    it('yields an empty text for a payload that is not valid Base64', async () => {
      const spy = spyUrls();
      expect(await base64ToBlob('data:audio/mp3;base64,not base64!')).toBe('');
      expect(await base64ToBlob('')).toBe('');
      expect(spy).not.toHaveBeenCalled();
    });
  });
});
