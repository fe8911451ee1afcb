// Random frames through a session's dispatch: nothing escapes, no handler
// fails, and the stores keep their shape and bounds whatever arrives.
import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { MESSAGE_LIMIT } from '../state/types';
import { usersStore } from '../state/users/usersStore';
import { lengthPrefixedPacket } from '../protocol/packets';
import { dispatchPacket, HANDLED_KEYWORDS } from './sessionDispatch';

const ROOM = '127.0.0.1:5000';

const keyword = fc.oneof(
  fc.constantFrom(...HANDLED_KEYWORDS),
  fc.constantFrom('public', 'Ack', 'PING', '__proto__', 'constructor', ''),
  fc.string({ maxLength: 12 }),
);
const fieldText = fc.oneof(
  fc.string({ maxLength: 20 }),
  fc.constantFrom('', '1', '0', '-3', ' 2', '99999999999', 'data:image/png;base64,AA', '127.0.0.1', '5001', 'II', 'I'),
  fc.string({ unit: 'grapheme', maxLength: 8 }),
);
/** Well-formed packets with random fields. */
const wellFormed = fc.tuple(keyword, fc.array(fieldText, { maxLength: 8 })).map(([k, fields]) => lengthPrefixedPacket(k, fields));
/** Arbitrary length lists over arbitrary payloads. */
const lengthList = fc.array(fc.oneof(fc.integer({ min: -5, max: 40 }).map(String), fc.constantFrom('', 'x', '1e9', '2.5', ' 3')), { maxLength: 8 });
const malformed = fc.tuple(keyword, lengthList, fc.string({ maxLength: 60 })).map(([k, lengths, payload]) => `${k}:${lengths.join(',')}:${payload}`);
const frame = fc.oneof(wellFormed, malformed, fc.string({ maxLength: 80 }));

const sessionPrefs = fc.record({
  enablePrivateMessages: fc.boolean(),
  enableBuzzes: fc.boolean(),
  enableAudios: fc.boolean(),
  enableImagesScribbles: fc.boolean(),
});

function checkInvariants(): void {
  const pub = publicChatStore.getState();
  for (const list of Object.values(pub.messages)) expect(list.length).toBeLessThanOrEqual(MESSAGE_LIMIT);
  const priv = privateChatStore.getState();
  for (const room of Object.values(priv.messages)) {
    for (const list of Object.values(room)) expect(list.length).toBeLessThanOrEqual(MESSAGE_LIMIT);
  }
  for (const [id, conversations] of Object.entries(priv.list)) {
    expect(new Set(conversations.map((c) => c.userId)).size).toBe(conversations.length);
    expect(Object.keys(priv.messages[id] ?? {}).sort()).toEqual(conversations.map((c) => c.userId).sort());
  }
  for (const users of Object.values(usersStore.getState().users)) {
    expect(new Set(users.map((u) => u.userId)).size).toBe(users.length);
    for (const u of users) expect(u.userId).toMatch(/^[0-9a-f]{40}$/);
  }
  const rooms = openChatroomsStore.getState().openChatrooms;
  // A redirect replaces the room; it never adds one beside it or leaves none.
  expect(rooms).toHaveLength(1);
  expect(Object.keys(pub.messages)).toEqual([rooms[0].id]);
}

describe('session dispatch under random frames', () => {
  let errors: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    errors = vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('never throws, no handler fails, and the stores stay well-formed', () => {
    fc.assert(
      fc.property(sessionPrefs, fc.array(frame, { maxLength: 60 }), (prefs, frames) => {
        resetRoomStores();
        preferences.setState({ ...defaultPreferences(), storeIsReady: true, ...prefs });
        joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
        for (const f of frames) {
          // The session dispatches to the room it belongs to, which a redirect may have replaced.
          const current = openChatroomsStore.getState().openChatrooms[0]?.id ?? ROOM;
          expect(() => dispatchPacket(current, f)).not.toThrow();
        }
        checkInvariants();
        expect(errors).not.toHaveBeenCalled();
      }),
      { numRuns: 400 },
    );
  });

  it('a head announcing 10,000 blocks and one block sent grows nothing further', () => {
    resetRoomStores();
    preferences.setState({ ...defaultPreferences(), storeIsReady: true });
    joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
    dispatchPacket(ROOM, lengthPrefixedPacket('AUDIO_HEAD', ['ana', '10000']));
    dispatchPacket(ROOM, lengthPrefixedPacket('AUDIO_BLOCK', ['QUJD']));
    for (let i = 0; i < 500; i++) dispatchPacket(ROOM, lengthPrefixedPacket('PM_AUDIO_BLOCK', ['ana', 'x'.repeat(100)]));
    expect(publicChatStore.getState().audios[ROOM]).toMatchObject({ count: 1, data: 'QUJD' });
    expect(privateChatStore.getState().audios).toEqual({});
    expect(publicChatStore.getState().messages[ROOM]).toEqual([]);
  });
});
