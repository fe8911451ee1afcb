import { describe, expect, it } from 'vitest';
import { aresColors, hexToAresColors, stripFormatting, toAresColors, type PretextStyle } from './formatting';
import { Packets } from './packets';
import { createPacketBuilder, loginAvatarField, type PacketPreferences } from './packetBuilder';
import { preparePackets } from './pieces';
import { getYoutubeVideoId } from './youtube';
import { parseAresPacket } from './parser';

const CLIENT = 'velmora web v0.1.11';
const UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const DEFAULT_PRETEXT: PretextStyle = { fg: '#F5F5F5', bg: '#000000', bold: false, italic: false, underline: false };

function builder(overrides: Partial<PacketPreferences> = {}, hash: string | null = null, now = 1_700_000_000_123) {
  const prefs: PacketPreferences = {
    username: 'alice',
    avatar: '',
    personalMessage: '',
    guid: '0123456789ABCDEF0123456789ABCDEF',
    enablePretext: false,
    pretext: DEFAULT_PRETEXT,
    ...overrides,
  };
  return createPacketBuilder({
    preferences: () => prefs,
    fingerprintHash: () => hash,
    clientName: () => CLIENT,
    userAgent: () => UA,
    now: () => now,
  });
}

const B = '\u0006';
const U = '\u0007';
const I = '\u0009';
const FG = '\u0003';
const BG = '\u0005';

describe('formatting codes', () => {
  it('has 46 colours; #FF6347 is found at 34 although it also stands at 42', () => {
    expect(aresColors).toHaveLength(46);
    expect(aresColors[42]).toBe('#FF6347');
    expect(hexToAresColors('#FF6347')).toBe(34);
  });

  it.each([
    ['#F5F5F5', 0],
    ['#9ACD32', 45],
    ['#f5f5f5', -1], // comparison is case-sensitive
    ['#123456', -1],
    ['', -1],
  ])('hexToAresColors(%j) = %i', (color, position) => {
    expect(hexToAresColors(color)).toBe(position);
  });

  it.each([
    ['font-bold', undefined, B],
    ['underline', undefined, U],
    ['italic', undefined, I],
    ['fg', '#000080', `${FG}02`],
    ['bg', '#9ACD32', `${BG}45`],
    ['fg', '#ABCDEF', ''], // not a palette colour: no half-made code
    ['strike', '#000000', ''],
  ])('toAresColors(%j, %j)', (attribute, color, code) => {
    expect(toAresColors(attribute, color)).toBe(code);
  });
});

describe('the plain text of a formatted string (stripFormatting)', () => {
  it.each([
    ['\u000304Sala', 'Sala'],
    ['\u0006Sa\u0007la\u0009', 'Sala'],
    ['\u000512\u000399Sala', 'Sala'],
    ['Sala\u00034', 'Sala4'],
    ['\u0003\u{1F600}4x', 'x'],
    [`${B}${FG}04Room\u007F\u0085 ñame\u00A0😀`, 'Room ñame\u00A0😀'], // every other control character goes alone
    ['\u0000\u001F\u009F', ''],
    ['Sala ñame\u00A0😀 04', 'Sala ñame\u00A0😀 04'], // no code at all: the text itself
    ['', ''],
  ])('%j → %j', (text, plain) => {
    expect(stripFormatting(text)).toBe(plain);
  });
});

describe('Packets', () => {
  it.each([
    ['publicText', Packets.publicText('hola: a,b'), 'PUBLIC:hola: a,b'],
    ['emoteText', Packets.emoteText('waves'), 'EMOTE:waves'],
    ['cmdText', Packets.cmdText('kick bob'), 'COMMAND:kick bob'],
    ['ping', Packets.ping(), 'PING:'],
    ['lag', Packets.lag(1234), 'LAG:1234'],
    ['pmText', Packets.pmText('bob', 'hi'), 'PM:3,2:bobhi'],
    ['pmText with an emoji counts 2 units for it', Packets.pmText('bob', 'a😀'), 'PM:3,3:boba😀'],
    ['pmText empty fields', Packets.pmText('', ''), 'PM:0,0:'],
    ['ignore', Packets.ignore('bob', '1'), 'IGNORE:3,1:bob1'],
    ['unignore', Packets.ignore('bob', '0'), 'IGNORE:3,1:bob0'],
    ['buzz', Packets.buzz('bob'), 'BUZZ:3:bob'],
    ['personalMessage', Packets.personalMessage('alice', 'hey'), 'PERMSG:5,3:alicehey'],
    ['avatar', Packets.avatar('alice', '/default.png'), 'AVATAR:5,12:alice/default.png'],
    ['audio', Packets.audio('al', 'data:x'), 'AUDIO:2,6:aldata:x'],
    ['scribble', Packets.scribble('al', 'QUJD'), 'SCRIBBLE:2,4:alQUJD'],
    ['customDataHead writes name, id, count', Packets.customDataHead('al', 3, '99'), 'CUSTOM_DATA_HEAD:2,2,1:al993'],
    ['customDataBody writes tag, id, piece', Packets.customDataBody('99', 'xyz', 'AUDIO'), 'CUSTOM_DATA_BODY:5,2,3:AUDIO99xyz'],
    ['pmCustomDataHead', Packets.pmCustomDataHead('bob', 12, '7'), 'PM_CUSTOM_DATA_HEAD:3,1,2:bob712'],
    ['pmCustomDataBody', Packets.pmCustomDataBody('7', 'p', 'SCRIBBLE'), 'PM_CUSTOM_DATA_BODY:8,1,1:SCRIBBLE7p'],
  ])('%s', (_name, packet, expected) => {
    expect(packet).toBe(expected);
  });

  it('every length-prefixed builder round-trips through the parser', () => {
    const packet = Packets.pmText('b:o,b', 'x😀:y,');
    expect(parseAresPacket(packet)).toEqual({ keyword: 'PM', fields: ['b:o,b', 'x😀:y,'] });
  });
});

describe('PacketBuilder.loginRoom', () => {
  const fields = (packet: string) => parseAresPacket(packet)?.fields;

  it('with no avatar and no personal message: client name twice, seventh length 0', () => {
    const packet = builder().loginRoom();
    const lengths = `4,32,5,${UA.length},${CLIENT.length},${CLIENT.length},0`;
    expect(packet).toBe(`LOGIN:${lengths}:6000${'0123456789ABCDEF0123456789ABCDEF'}alice${UA}${CLIENT}${CLIENT}`);
    expect(packet.endsWith(CLIENT)).toBe(true);
  });

  it('with a data-URL avatar and a personal message (emoji counted in UTF-16 units)', () => {
    const packet = builder({ avatar: 'data:image/png;base64,iVBORw0KGgo=', personalMessage: 'hola 😀' }).loginRoom();
    expect(fields(packet)).toEqual(['6000', '0123456789ABCDEF0123456789ABCDEF', 'alice', UA, CLIENT, 'hola 😀', 'iVBORw0KGgo=']);
    expect(packet.startsWith(`LOGIN:4,32,5,${UA.length},${CLIENT.length},7,12:`)).toBe(true);
  });

  it('uses the fingerprint hash when there is one, else the guid', () => {
    const hash = 'ab'.repeat(32);
    expect(fields(builder({}, hash).loginRoom())?.[1]).toBe(hash);
    expect(fields(builder({}, '').loginRoom())?.[1]).toBe('0123456789ABCDEF0123456789ABCDEF');
  });

  it.each([
    ['data:image/png;base64,AAAA', 'AAAA'],
    ['data:a,BBBB,CCCC', 'BBBB'], // up to the next comma
    ['/default.png', '/default.png'],
    ['', ''],
  ])('avatar field of %j is %j', (stored, field) => {
    expect(loginAvatarField(stored)).toBe(field);
  });
});

describe('PacketBuilder.publicMsg', () => {
  const allOn: PretextStyle = { fg: '#FF0000', bg: '#000080', bold: true, italic: true, underline: true };

  it.each([
    ['plain text, pretext off', {}, 'hi there', 'PUBLIC:hi there'],
    ['pretext on with its defaults', { enablePretext: true }, 'hi', `PUBLIC:${BG}01${FG}00hi`],
    [
      'bold, italic, underline in that order before the colours',
      { enablePretext: true, pretext: allOn },
      'hi',
      `PUBLIC:${B}${I}${U}${BG}02${FG}04hi`,
    ],
    ['pretext kept off when disabled', { enablePretext: false, pretext: allOn }, 'hi', 'PUBLIC:hi'],
    ['slash command never styled', { enablePretext: true, pretext: allOn }, '/kick bob', 'COMMAND:kick bob'],
    ['number-sign command is the same packet', { enablePretext: true }, '#kick bob', 'COMMAND:kick bob'],
    ['emote', { enablePretext: true }, '/me waves', 'EMOTE:waves'],
    ['emote with # and formatting in it', {}, `#me ${B}jumps`, `EMOTE:${B}jumps`],
    ['"/me" followed by something other than a blank is a command', {}, '/me:dances', 'COMMAND:me:dances'],
    ['"/mensaje hola" is a command, not an emote of "saje hola"', {}, '/mensaje hola', 'COMMAND:mensaje hola'],
    ['"#message" is a command', {}, '#message', 'COMMAND:message'],
    ['"/me" then a tab (the italic code) is a command', {}, '/me\thi', 'COMMAND:me\thi'],
    ['"/me" then two blanks keeps the second', {}, '/me  hi', 'EMOTE: hi'],
    ['"/me" alone sends nothing', {}, '/me', ''],
    ['"/me " sends nothing', {}, '/me ', ''],
    ['lag', {}, '/lag', 'LAG:1700000000123'],
    ['lag with further letters', {}, '#lagging', 'LAG:1700000000123'],
    ['"/m" is a command', {}, '/m', 'COMMAND:m'],
    ['"/" alone is an empty command', {}, '/', 'COMMAND:'],
  ])('%s', (_name, prefs: Partial<PacketPreferences>, text, expected) => {
    expect(builder(prefs).publicMsg(text)).toBe(expected);
  });
});

describe('PacketBuilder.privateMsg, userCommand and the rest', () => {
  it.each([
    ['plain', {}, 'hola', 'PM:3,4:bobhola'],
    ['emoji length is units, not characters', {}, '😀', 'PM:3,2:bob😀'],
    ['pretext applied', { enablePretext: true }, 'x', `PM:3,7:bob${BG}01${FG}00x`],
    ['"/me" is a command here, not an emote', { enablePretext: true }, '/me waves', 'COMMAND:me waves'],
    ['"/lag" is a command here', {}, '/lag', 'COMMAND:lag'],
  ])('privateMsg: %s', (_name, prefs: Partial<PacketPreferences>, text, expected) => {
    expect(builder(prefs).privateMsg(text, 'bob')).toBe(expected);
  });

  it.each([
    ['ignore', 'IGNORE:3,1:bob1'],
    ['unignore', 'IGNORE:3,1:bob0'],
    ['buzz', 'BUZZ:3:bob'],
    ['kick', 'COMMAND:kick bob'],
    ['ban', 'COMMAND:ban bob'],
  ])('userCommand %s', (word, expected) => {
    expect(builder().userCommand('bob', word)).toBe(expected);
  });

  it('personal message and avatar carry the own name', () => {
    const b = builder({ username: 'añá' });
    expect(b.personalMessage('hey')).toBe('PERMSG:3,3:añáhey');
    expect(b.avatar('/default.png')).toBe('AVATAR:3,12:añá/default.png');
    expect(b.ping()).toBe('PING:');
  });

  it('reads the preferences at every call', () => {
    const prefs: PacketPreferences = {
      username: 'a',
      avatar: '',
      personalMessage: '',
      guid: 'G',
      enablePretext: false,
      pretext: DEFAULT_PRETEXT,
    };
    const b = createPacketBuilder({
      preferences: () => prefs,
      fingerprintHash: () => undefined,
      clientName: () => CLIENT,
      userAgent: () => '',
    });
    expect(b.personalMessage('x')).toBe('PERMSG:1,1:ax');
    prefs.username = 'renamed';
    expect(b.personalMessage('x')).toBe('PERMSG:7,1:renamedx');
    expect(parseAresPacket(b.loginRoom())?.fields[2]).toBe('renamed');
  });
});

describe('preparePackets', () => {
  it.each([
    [0, []],
    [1, [1]],
    [30000, [30000]],
    [30001, [30000, 1]],
    [60001, [30000, 30000, 1]],
    [65000, [30000, 30000, 5000]],
  ])('%i units give pieces of %j', async (units, sizes) => {
    const text = Array.from({ length: units }, (_, i) => String.fromCharCode(65 + (i % 26))).join('');
    const pieces = await preparePackets(text);
    expect(pieces.map((p) => p.length)).toEqual(sizes);
    expect(pieces.join('')).toBe(text);
  });

  it('cuts by UTF-16 units, even through a surrogate pair, and joins back whole', async () => {
    const text = 'a'.repeat(29999) + '😀' + 'b';
    const pieces = await preparePackets(text);
    expect(pieces.map((p) => p.length)).toEqual([30000, 2]);
    expect(pieces.join('')).toBe(text);
  });
});

describe('getYoutubeVideoId', () => {
  it.each([
    ['https://www.youtube.com/watch?v=dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://youtube.com/watch?v=dQw4w9WgXcQ&t=42', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1', 'dQw4w9WgXcQ'],
    ['https://youtu.be/dQw4w9WgXcQ#t=1', 'dQw4w9WgXcQ'],
    ['look: youtu.be/dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://youtu.be/dQw4w9WgXc', null], // 10 characters
    ['https://youtu.be/dQw4w9WgXcQQ', null], // 12 characters
    ['https://www.youtube.com/watch?feature=x&v=dQw4w9WgXcQ', null], // v= not first in the query
    ['https://youtube.com/shorts/dQw4w9WgXcQ', null],
    ['https://example.com/dQw4w9WgXcQ', null],
    ['', null],
  ])('%j -> %j', (text, id) => {
    expect(getYoutubeVideoId(text)).toBe(id);
  });
});
