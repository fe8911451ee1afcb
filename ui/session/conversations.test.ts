// Private conversations driven as the screens drive them: the received
// packets through the session's dispatch, the user's presses through the
// conversation actions, and the private-message alert watching the stores.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { startAlertWatchers, type AlertWatchers } from '../notify/alerts';
import type { NotifySettings } from '../notify/notify';
import { lengthPrefixedPacket } from '../protocol/packets';
import { dispatchPacket } from './sessionDispatch';
import { activeConversationIn, currentActiveConversation } from '../state/users/activeConversation';
import { closeConversation, minimiseConversation, openConversation, selectConversation } from '../state/users/conversations';
import { encode } from '../state/profile/identity';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { conversationKey, privateChatStore } from '../state/lines/privateChatStore';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import { usersStore } from '../state/users/usersStore';

const ROOM = '127.0.0.1:5000';
const OTHER = '127.0.0.1:5001';
const ana = encode('ana');
const beto = encode('beto');
const pkt = (keyword: string, ...fields: string[]) => lengthPrefixedPacket(keyword, fields);
const pm = (room: string, from: string, text: string) => dispatchPacket(room, pkt('PM', from, text));
const priv = () => privateChatStore.getState();
const tabs = (room = ROOM) => (priv().list[room] ?? []).map((c) => c.username);
const unread = (room: string, userId: string) => priv().hasNewMessages[conversationKey(room, userId)] === true;
const notified = (room: string, userId: string) => priv().wasNotified[conversationKey(room, userId)] === true;
const onScreen = () => currentActiveConversation()?.username ?? null;

let watchers: AlertWatchers;
const notify = vi.fn(async (_text: string, _settings: NotifySettings) => {});

beforeEach(() => {
  vi.useFakeTimers();
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, showNotifications: true });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  joinChatroom({ id: OTHER, name: 'Patio', ip: '127.0.0.1', port: 5001 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  dispatchPacket(ROOM, pkt('USERLIST', 'ana', '0'));
  dispatchPacket(ROOM, pkt('USERLIST', 'beto', '0'));
  notify.mockClear();
  watchers = startAlertWatchers({ notify, vibrate: () => {} });
});

afterEach(() => {
  watchers.dispose();
  vi.useRealTimers();
});

describe('conversation tabs', () => {
  it('a message from a new sender adds an unread tab and leaves the content alone', () => {
    openConversation({ id: ROOM, userId: beto, username: 'beto' });
    pm(ROOM, 'ana', 'hola');
    expect(tabs()).toEqual(['beto', 'ana']);
    expect(unread(ROOM, ana)).toBe(true);
    expect(onScreen()).toBe('beto');
  });

  it('"Privado" on an existing conversation activates it without a second tab or losing its lines', () => {
    pm(ROOM, 'ana', 'uno');
    pm(ROOM, 'ana', 'dos');
    usersStore.getState().openUserDetail({ id: ROOM, user: usersStore.getState().users[ROOM][0], openWindow: true });
    usersStore.getState().setShowMobileUsers(true);
    openConversation({ id: ROOM, userId: ana, username: 'ana' });
    expect(tabs()).toEqual(['ana']);
    expect(priv().messages[ROOM][ana].map((m) => m.text)).toEqual(['uno', 'dos']);
    expect(onScreen()).toBe('ana');
    expect(usersStore.getState().userDetail).toEqual({ id: '', user: null, openWindow: false });
    expect(usersStore.getState().showMobileUsers).toBe(false);
  });

  it('pressing a tab activates it and marks it read', () => {
    pm(ROOM, 'ana', 'hola');
    selectConversation({ id: ROOM, userId: ana, username: 'ana' });
    expect(onScreen()).toBe('ana');
    expect(unread(ROOM, ana)).toBe(false);
  });

  it('closing the active tab shows the public list; closing an inactive one leaves the active alone', () => {
    pm(ROOM, 'ana', 'hola');
    pm(ROOM, 'beto', 'hey');
    selectConversation({ id: ROOM, userId: ana, username: 'ana' });
    closeConversation({ id: ROOM, userId: beto });
    expect(tabs()).toEqual(['ana']);
    expect(onScreen()).toBe('ana');
    closeConversation({ id: ROOM, userId: ana });
    expect(tabs()).toEqual([]);
    expect(onScreen()).toBeNull();
    // Nothing of the closed conversations is left behind.
    expect(Object.keys(priv().hasNewMessages)).toEqual([]);
    expect(Object.values(priv().wasNotified).some(Boolean)).toBe(false);
  });

  it('a partner who leaves keeps the conversation and its lines', () => {
    pm(ROOM, 'ana', 'hola');
    dispatchPacket(ROOM, pkt('PART', 'ana'));
    expect(usersStore.getState().users[ROOM].some((u) => u.userId === ana)).toBe(false);
    expect(tabs()).toEqual(['ana']);
    expect(priv().messages[ROOM][ana].map((m) => m.text)).toEqual(['hola']);
    selectConversation({ id: ROOM, userId: ana, username: 'ana' });
    expect(currentActiveConversation()).toMatchObject({ userId: ana, username: 'ana', isVelmorerWeb: false });
  });
});

describe('the active conversation belongs to its room', () => {
  it('another room shows its public list and the conversation comes back with its room', () => {
    pm(ROOM, 'ana', 'hola');
    selectConversation({ id: ROOM, userId: ana, username: 'ana' });
    expect(onScreen()).toBe('ana');
    openChatroomsStore.getState().setCurrentChatroomId(OTHER);
    expect(onScreen()).toBeNull();
    // An "ana" in the other room is somebody else's conversation.
    pm(OTHER, 'ana', 'otra ana');
    expect(onScreen()).toBeNull();
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
    expect(onScreen()).toBe('ana');
  });

  it('the rule as a table', () => {
    const active = { id: ROOM, userId: ana, username: 'ana', isVelmorerWeb: false, isVelmorerMobile: false };
    expect(activeConversationIn(active, ROOM)).toBe(active);
    expect(activeConversationIn(active, OTHER)).toBeNull();
    expect(activeConversationIn(active, null)).toBeNull();
    expect(activeConversationIn({ ...active, userId: '' }, ROOM)).toBeNull();
  });

  it('leaving the room ends its conversation and forgets its marks', () => {
    pm(ROOM, 'ana', 'hola');
    selectConversation({ id: ROOM, userId: ana, username: 'ana' });
    pm(ROOM, 'ana', 'sigo');
    expect(notified(ROOM, ana)).toBe(true);
    leaveChatroom(ROOM);
    expect(usersStore.getState().privateChatActive.userId).toBe('');
    expect(unread(ROOM, ana)).toBe(false);
    expect(notified(ROOM, ana)).toBe(false);
  });
});

describe('unread and announced marks', () => {
  const alerts = () => notify.mock.calls.filter(([, settings]) => settings.title === 'Mensaje privado').length;

  it.each([
    ['minimising', () => minimiseConversation({ id: ROOM, userId: ana })],
    ['closing the tab', () => closeConversation({ id: ROOM, userId: ana })],
  ])('%s clears both marks, so the next message alerts again (after the 30 s hold-back)', (_, clear) => {
    pm(ROOM, 'ana', 'hola');
    selectConversation({ id: ROOM, userId: ana, username: 'ana' });
    expect(alerts()).toBe(1);
    expect(notified(ROOM, ana)).toBe(true);
    pm(ROOM, 'ana', 'otra');
    expect(alerts()).toBe(1);
    clear();
    expect(unread(ROOM, ana)).toBe(false);
    expect(notified(ROOM, ana)).toBe(false);
    vi.advanceTimersByTime(30_001);
    pm(ROOM, 'ana', 'de nuevo');
    expect(alerts()).toBe(2);
  });

  it('pressing the tab alone does not re-arm the alert', () => {
    pm(ROOM, 'ana', 'hola');
    selectConversation({ id: ROOM, userId: ana, username: 'ana' });
    vi.advanceTimersByTime(30_001);
    pm(ROOM, 'ana', 'otra');
    expect(alerts()).toBe(1);
  });
});
