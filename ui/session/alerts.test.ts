import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { lengthPrefixedPacket } from '../protocol/packets';
import { dispatchPacket } from './sessionDispatch';
import { encode } from '../state/profile/identity';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { conversationKey, privateChatStore } from '../state/lines/privateChatStore';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import type { AlertLevel } from '../state/attention/alertLevels';
import { attentionStore, initialAttentionData } from '../state/attention/attentionStore';
import type { NotifySettings } from '../notify/notify';
import { BUZZ_VIBRATION, PRIVATE_MESSAGE_VIBRATION, startAlertWatchers, SUPPRESSION_MS, type AlertWatchers } from '../notify/alerts';
import { startMentionTracker } from '../state/lines/mentionTracker';
import { unreadStore } from '../state/lines/unreadMarks';

// The watchers are fed through the real packet dispatch, as the room sessions
// feed them, so the order of store changes is the real one.
const ROOM = '127.0.0.1:5000';
const OTHER_ROOM = '127.0.0.1:6000';
const pkt = (keyword: string, ...fields: string[]) => lengthPrefixedPacket(keyword, fields);
const buzz = (from: string, room = ROOM) => dispatchPacket(room, pkt('BUZZ', from));
const pm = (from: string, text = 'hola', room = ROOM) => dispatchPacket(room, pkt('PM', from, text));

let notify: Mock<(text: string, settings: NotifySettings) => Promise<void>>;
let vibrate: Mock<(pattern: readonly number[]) => void>;
let watchers: AlertWatchers;

const notifications = () => notify.mock.calls.map(([text, settings]) => ({ text, ...settings }));

beforeEach(() => {
  vi.useFakeTimers();
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  joinChatroom({ id: OTHER_ROOM, name: 'Otra sala', ip: '127.0.0.1', port: 6000 });
  notify = vi.fn((_text: string, _settings: NotifySettings) => Promise.resolve());
  vibrate = vi.fn((_pattern: readonly number[]) => {});
  watchers = startAlertWatchers({ notify, vibrate });
});

afterEach(() => {
  watchers.dispose();
  vi.useRealTimers();
});

describe('buzz alert', () => {
  it('announces a sender once per 30 s, each sender on its own', () => {
    for (let i = 0; i < 5; i++) {
      buzz('ana');
      vi.advanceTimersByTime(5_000);
    }
    buzz('bob');
    expect(notifications()).toEqual([
      { text: 'Zumbido de ana', title: 'Buzz', channelId: 'buzzes' },
      { text: 'Zumbido de bob', title: 'Buzz', channelId: 'buzzes' },
    ]);
    expect(vibrate.mock.calls).toEqual([[BUZZ_VIBRATION], [BUZZ_VIBRATION]]);
  });

  it('held-back buzzes do not extend the 30 s', () => {
    buzz('ana');
    vi.advanceTimersByTime(SUPPRESSION_MS - 1);
    buzz('ana'); // held back, just before the memory expires
    expect(notify).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    buzz('ana');
    expect(notify).toHaveBeenCalledTimes(2);
  });

  it('with notifications off it vibrates, shows nothing, and still holds back repeats', () => {
    preferences.getState().setPreference({ key: 'showNotifications', value: false });
    buzz('ana');
    buzz('ana');
    expect(notify).not.toHaveBeenCalled();
    expect(vibrate).toHaveBeenCalledTimes(1);
  });

  it('ignores buzzes while buzzes are switched off (nothing reaches the counter)', () => {
    preferences.getState().setPreference({ key: 'enableBuzzes', value: false });
    buzz('ana');
    expect(notify).not.toHaveBeenCalled();
    expect(vibrate).not.toHaveBeenCalled();
  });
});

describe('private-message alert', () => {
  const key = conversationKey(ROOM, encode('ana'));
  const minimise = (room = ROOM, name = 'ana') => {
    // what the private view does when the user minimises the conversation
    privateChatStore.getState().setHasNewMessages({ id: room, userId: encode(name), value: false });
    privateChatStore.getState().setHasNotified({ id: room, userId: encode(name), value: false });
  };

  it('announces a conversation once until it is minimised, then again after 30 s', () => {
    pm('ana');
    pm('ana', 'otra vez');
    expect(notifications()).toEqual([{ text: 'Nuevo mensaje privado de ana en Lobby', title: 'Mensaje privado', channelId: 'private_messages' }]);
    expect(vibrate.mock.calls).toEqual([[PRIVATE_MESSAGE_VIBRATION]]);
    expect(privateChatStore.getState().wasNotified[key]).toBe(true);

    minimise();
    pm('ana', 'dentro de los 30 s');
    expect(notify).toHaveBeenCalledTimes(1);

    minimise();
    vi.advanceTimersByTime(SUPPRESSION_MS);
    pm('ana', 'pasados los 30 s');
    expect(notify).toHaveBeenCalledTimes(2);
  });

  it('names the right room and partner when conversations interleave', () => {
    pm('ana');
    pm('bob');
    pm('ana', 'x', OTHER_ROOM);
    expect(notifications().map((n) => n.text)).toEqual([
      'Nuevo mensaje privado de ana en Lobby',
      'Nuevo mensaje privado de bob en Lobby',
      'Nuevo mensaje privado de ana en Otra sala',
    ]);
  });

  it('marks the conversation as announced even when nothing is shown', () => {
    preferences.getState().setPreference({ key: 'showNotifications', value: false });
    pm('ana');
    expect(notify).not.toHaveBeenCalled();
    expect(vibrate).toHaveBeenCalledWith(PRIVATE_MESSAGE_VIBRATION);
    expect(privateChatStore.getState().wasNotified[key]).toBe(true);
  });

  it('stays quiet while private messages are refused', () => {
    preferences.getState().setPreference({ key: 'enablePrivateMessages', value: false });
    pm('ana');
    expect(notify).not.toHaveBeenCalled();
    expect(vibrate).not.toHaveBeenCalled();
  });

  it('stops when disposed', () => {
    watchers.dispose();
    pm('ana');
    buzz('ana');
    expect(notify).not.toHaveBeenCalled();
  });
});

describe('mention alert', () => {
  let stopTracker: () => void;
  const say = (from: string, text: string, room = ROOM) => dispatchPacket(room, pkt('PUBLIC', from, text));

  beforeEach(() => {
    preferences.setState({ username: 'bea' });
    stopTracker = startMentionTracker({ windowFocused: () => false });
  });
  afterEach(() => stopTracker());

  it('takes the private-message path, at most once per room per 30 s', () => {
    say('ana', 'hola bea');
    say('luis', 'BEA, mira');
    say('ana', 'bea', OTHER_ROOM);
    expect(notifications()).toEqual([
      { text: 'ana te ha mencionado en Lobby', title: 'Mención', channelId: 'private_messages' },
      { text: 'ana te ha mencionado en Otra sala', title: 'Mención', channelId: 'private_messages' },
    ]);
    vi.advanceTimersByTime(SUPPRESSION_MS);
    say('luis', 'bea?');
    expect(notify).toHaveBeenCalledTimes(3);
    expect(unreadStore.getState().mentions[ROOM]).toBe(3);
  });

  it('with notifications off it shows nothing', () => {
    preferences.getState().setPreference({ key: 'showNotifications', value: false });
    say('ana', 'hola bea');
    expect(notify).not.toHaveBeenCalled();
    expect(vibrate).toHaveBeenCalledWith(PRIVATE_MESSAGE_VIBRATION);
  });
});

describe('alert levels and do not disturb', () => {
  let stopTracker: () => void;
  const arrivals: Record<string, () => void> = {
    line: () => dispatchPacket(ROOM, pkt('PUBLIC', 'ana', 'hola a todos')),
    mention: () => dispatchPacket(ROOM, pkt('PUBLIC', 'ana', 'hola bea')),
    highlight: () => dispatchPacket(ROOM, pkt('PUBLIC', 'ana', 'hoy hay concierto')),
    private: () => pm('ana'),
    buzz: () => buzz('ana'),
    friend: () => {
      dispatchPacket(ROOM, 'ACK:');
      dispatchPacket(ROOM, 'USERLIST_END:');
      dispatchPacket(ROOM, pkt('JOIN', 'eva', '0'));
    },
  };

  beforeEach(() => {
    preferences.setState({ username: 'bea' });
    attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
    attentionStore.getState().addHighlightWord('concierto');
    attentionStore.getState().addFriend('eva');
    stopTracker = startMentionTracker({ windowFocused: () => false });
  });
  afterEach(() => {
    stopTracker();
    leaveChatroom(ROOM); // forgets the room's logins for the next case
    attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
  });

  // level, arrival → the notice it gives ('' for none), do-not-disturb off
  const TABLE: [AlertLevel, string, string][] = [
    ['all', 'line', ''],
    ['all', 'mention', 'ana te ha mencionado en Lobby'],
    ['all', 'highlight', 'ana te ha mencionado en Lobby'],
    ['all', 'private', 'Nuevo mensaje privado de ana en Lobby'],
    ['all', 'buzz', 'Zumbido de ana'],
    ['all', 'friend', 'eva ha entrado en Lobby'],
    ['mentions', 'line', ''],
    ['mentions', 'mention', 'ana te ha mencionado en Lobby'],
    ['mentions', 'highlight', 'ana te ha mencionado en Lobby'],
    ['mentions', 'private', 'Nuevo mensaje privado de ana en Lobby'],
    ['mentions', 'buzz', ''],
    ['mentions', 'friend', ''],
    ['none', 'line', ''],
    ['none', 'mention', ''],
    ['none', 'highlight', ''],
    ['none', 'private', ''],
    ['none', 'buzz', ''],
    ['none', 'friend', ''],
  ];
  const cases = TABLE.flatMap(([level, arrival, text]) => [[level, arrival, false, text] as const, [level, arrival, true, text] as const]);

  it.each(cases)('%s × %s, do not disturb %s → %j', (level, arrival, dnd, text) => {
    attentionStore.getState().setRoomLevel({ id: ROOM, level });
    attentionStore.getState().setDoNotDisturb(dnd);
    arrivals[arrival]();
    expect(notifications().map((n) => n.text)).toEqual(text ? [text] : []);
    // Under do not disturb the notice stays inside the window and nothing shakes.
    expect(notifications().map((n) => n.quiet === true)).toEqual(text ? [dnd] : []);
    expect(vibrate).toHaveBeenCalledTimes(text && !dnd && arrival !== 'friend' ? 1 : 0);
  });

  it("the desktop's own do not disturb counts as the switch", () => {
    attentionStore.getState().setDesktopDoNotDisturb(true);
    pm('ana');
    expect(notifications()).toEqual([
      { text: 'Nuevo mensaje privado de ana en Lobby', title: 'Mensaje privado', channelId: 'private_messages', quiet: true },
    ]);
  });

  it('a room at "Sin avisos" still marks its conversations announced, and its red counts stay', () => {
    attentionStore.getState().setRoomLevel({ id: ROOM, level: 'none' });
    pm('ana');
    expect(privateChatStore.getState().wasNotified[conversationKey(ROOM, encode('ana'))]).toBe(true);
    expect(privateChatStore.getState().hasNewMessages[conversationKey(ROOM, encode('ana'))]).toBe(true);
  });

  it('a level belongs to its room: the other room still calls', () => {
    attentionStore.getState().setRoomLevel({ id: ROOM, level: 'none' });
    pm('ana', 'hola', OTHER_ROOM);
    buzz('bob', OTHER_ROOM);
    expect(notifications().map((n) => n.text)).toEqual(['Nuevo mensaje privado de ana en Otra sala', 'Zumbido de bob']);
  });
});
