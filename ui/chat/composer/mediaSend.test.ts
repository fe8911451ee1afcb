// Clips and pictures going out through the room's connection: the form the
// room's server allows, local copies in private, and what is said when a
// transfer cannot go.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { privateChatStore } from '../../state/lines/privateChatStore';
import { publicChatStore } from '../../state/lines/publicChatStore';
import { roomStatusStore } from '../../state/rooms/connectionStatus';
import { usersStore } from '../../state/users/usersStore';
import { FAILED_MEDIA_LIMIT, failedMediaStore } from '../../state/media/unsentMedia';
import { MEDIA_NOT_DELIVERABLE, mediaNotConnectedNotice, retryFailedMedia, sendMedia } from './mediaSend';
import { sendPicture } from './pictureSend';
import { openTestRoom, TEST_ROOM } from './testRoom';

const notified = vi.hoisted(() => [] as [string, unknown][]);
vi.mock('../../notify/notify', () => ({
  notify: async (text: string, settings: unknown) => {
    notified.push([text, settings]);
  },
}));

const ROOM = TEST_ROOM;
const BOB = { userId: 'b'.repeat(40), username: 'bob' };
let sent: string[] = [];
const clip = 'data:audio/mp3;base64,' + 'A'.repeat(64_978); // 65,000 characters in all

function room(version: string | null) {
  if (version !== null) openChatroomsStore.getState().setSupportsVelmora({ id: ROOM, version });
}

const privateTexts = () => (privateChatStore.getState().messages[ROOM]?.[BOB.userId] ?? []).map((m) => `${m.type}|${m.user}|${m.text.slice(0, 30)}`);
const notices = () => (publicChatStore.getState().messages[ROOM] ?? []).map((m) => m.text);
/** Keyword and fields of a length-prefixed packet, a piece shown by its length. */
function split(packet: string): (string | number)[] {
  const colon = packet.indexOf(':');
  const second = packet.indexOf(':', colon + 1);
  const lengths = packet
    .slice(colon + 1, second)
    .split(',')
    .map(Number);
  let at = second + 1;
  const fields = lengths.map((n) => {
    const field = packet.slice(at, at + n);
    at += n;
    return n > 100 ? n : field;
  });
  return [packet.slice(0, colon), ...fields];
}

beforeEach(() => {
  sent = openTestRoom();
  privateChatStore.getState().createUserChatSpace({ id: ROOM, ...BOB });
  notified.length = 0;
  failedMediaStore.setState({ items: [] });
  vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_123);
});

describe('sending a voice clip', () => {
  it('public, version II: a head with 3 pieces and bodies of 30000, 30000 and 5000 in order, no local copy', async () => {
    room('II');
    expect(await sendMedia('audio', clip, { roomId: ROOM, peer: null })).toBe('sent');
    expect(sent.map(split)).toEqual([
      ['CUSTOM_DATA_HEAD', 'yo', '1700000000123', '3'],
      ['CUSTOM_DATA_BODY', 'AUDIO', '1700000000123', 30000],
      ['CUSTOM_DATA_BODY', 'AUDIO', '1700000000123', 30000],
      ['CUSTOM_DATA_BODY', 'AUDIO', '1700000000123', 5000],
    ]);
    expect(
      sent
        .slice(1)
        .map((p) => p.slice(p.indexOf('AUDIO1700000000123') + 18))
        .join(''),
    ).toBe(clip);
    expect(privateTexts()).toEqual([]);
  });

  it('private, version II: PM head and bodies to the partner and a local copy of the whole clip', async () => {
    room('II');
    await sendMedia('audio', clip, { roomId: ROOM, peer: BOB });
    expect(sent.map(split)).toEqual([
      ['PM_CUSTOM_DATA_HEAD', 'bob', '1700000000123', '3'],
      ['PM_CUSTOM_DATA_BODY', 'AUDIO', '1700000000123', 30000],
      ['PM_CUSTOM_DATA_BODY', 'AUDIO', '1700000000123', 30000],
      ['PM_CUSTOM_DATA_BODY', 'AUDIO', '1700000000123', 5000],
    ]);
    expect(privateTexts()).toEqual([`PRIVATEAUDIOMESSAGE|yo|${clip.slice(0, 30)}`]);
  });

  it('public, version I: one AUDIO packet with the whole clip', async () => {
    room('I');
    await sendMedia('audio', 'data:audio/mp3;base64,QUJD', { roomId: ROOM, peer: null });
    expect(sent).toEqual(['AUDIO:2,26:yodata:audio/mp3;base64,QUJD']);
  });

  it.each([
    ['private on version I', 'I', BOB],
    ['a room that is not product-aware', null, null],
    ['a version that is not a numeral', 'ii', null],
  ])('%s: nothing is sent and the user is told', async (_name, version, peer) => {
    room(version);
    expect(await sendMedia('audio', clip, { roomId: ROOM, peer })).toBe('notDeliverable');
    expect(sent).toEqual([]);
    expect(notified).toEqual([[MEDIA_NOT_DELIVERABLE.audio, { type: 'error' }]]);
  });

  it('while the room is not connected nothing is sent, the room says so, and the clip is kept for "Reintentar"', async () => {
    room('II');
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 4 });
    const target = { roomId: ROOM, peer: null };
    expect(await sendMedia('audio', clip, target)).toBe('notConnected');
    expect(sent).toEqual([]);
    expect(notices()).toEqual([mediaNotConnectedNotice('audio')]);
    const [kept] = failedMediaStore.getState().items;
    expect(kept).toMatchObject({ kind: 'audio', dataUrl: clip, target });

    // Still down: tried again, kept again (once).
    expect(await retryFailedMedia(kept.id)).toBe('notConnected');
    expect(failedMediaStore.getState().items).toHaveLength(1);
    // Back up: it leaves and is no longer kept.
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 1 });
    expect(await retryFailedMedia(failedMediaStore.getState().items[0].id)).toBe('sent');
    expect(sent.map(split).map((p) => p[0])).toEqual(['CUSTOM_DATA_HEAD', 'CUSTOM_DATA_BODY', 'CUSTOM_DATA_BODY', 'CUSTOM_DATA_BODY']);
    expect(failedMediaStore.getState().items).toEqual([]);
    expect(await retryFailedMedia(kept.id)).toBe('gone');
  });

  it('in a private conversation the notice appears in the conversation, not in the room', async () => {
    room('II');
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 4 });
    await sendMedia('audio', clip, { roomId: ROOM, peer: BOB });
    expect(privateTexts()).toEqual([`SERVERMESSAGE||${mediaNotConnectedNotice('audio').slice(0, 30)}`]);
    expect(notices()).toEqual([]);
  });

  it('a transfer the connection refuses part-way is said once and kept whole', async () => {
    room('II');
    const invoke = vi.fn(async (command: string) => {
      if (command === 'ws_send') throw new Error('cerrada');
      return null;
    });
    window.velmora = { invoke, listen: vi.fn(async () => () => {}) } as unknown as typeof window.velmora;
    try {
      expect(await sendMedia('audio', clip, { roomId: ROOM, peer: null })).toBe('sent');
      await vi.waitFor(() => expect(notices()).toEqual(['Not sent: cerrada']));
      expect(failedMediaStore.getState().items.map((i) => i.dataUrl)).toEqual([clip]);
    } finally {
      delete window.velmora;
    }
  });

  it('keeps at most a few failed items, dropping the oldest', async () => {
    room('II');
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 4 });
    for (let i = 0; i < FAILED_MEDIA_LIMIT + 2; i++) await sendMedia('audio', `data:audio/mp3;base64,${i}`, { roomId: ROOM, peer: null });
    const kept = failedMediaStore.getState().items.map((i) => i.dataUrl);
    expect(kept).toHaveLength(FAILED_MEDIA_LIMIT);
    expect(kept[0]).toBe('data:audio/mp3;base64,2');
  });

  it('a clip for a room that was left goes nowhere', async () => {
    room('II');
    expect(await sendMedia('audio', clip, { roomId: 'gone:1', peer: null })).toBe('noRoom');
    expect(sent).toEqual([]);
  });
});

describe('sending a picture', () => {
  const jpeg = new Blob([new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3])], { type: 'image/jpeg' });

  it('public, version II: the comment first, then head and bodies of the bare payload', async () => {
    room('II');
    expect(await sendPicture(jpeg, 'mira esto')).toBe('sent');
    expect(sent).toEqual([
      'PUBLIC:mira esto',
      'CUSTOM_DATA_HEAD:2,13,1:yo17000000001231',
      'CUSTOM_DATA_BODY:8,13,12:SCRIBBLE1700000000123/9j/4AECAw==',
    ]);
  });

  it('private, version I: the comment goes with its local copy, the picture does not, and the user is told', async () => {
    room('I');
    usersStore.getState().setPrivateChatActive({ id: ROOM, ...BOB });
    expect(await sendPicture(jpeg, 'hola')).toBe('notDeliverable');
    expect(sent).toEqual(['PM:3,4:bobhola']);
    expect(privateTexts()).toEqual(['PRIVATEMESSAGE|yo|hola']);
    expect(notified).toEqual([[MEDIA_NOT_DELIVERABLE.scribble, { type: 'error' }]]);
  });

  it('private, version II: the local copy holds the whole data URL', async () => {
    room('II');
    usersStore.getState().setPrivateChatActive({ id: ROOM, ...BOB });
    await sendPicture(jpeg, '');
    expect(sent.map(split)).toEqual([
      ['PM_CUSTOM_DATA_HEAD', 'bob', '1700000000123', '1'],
      ['PM_CUSTOM_DATA_BODY', 'SCRIBBLE', '1700000000123', '/9j/4AECAw=='],
    ]);
    expect(privateChatStore.getState().messages[ROOM][BOB.userId].map((m) => m.text)).toEqual(['data:image/jpeg;base64,/9j/4AECAw==']);
  });
});
