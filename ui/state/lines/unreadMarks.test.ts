import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { closeConversation } from '../users/conversations';
import { encode } from '../profile/identity';
import { lastSaid } from './lineCounts';
import { startMentionTracker } from './mentionTracker';
import { defaultPreferences, preferences } from '../profile/preferences';
import { privateChatStore } from './privateChatStore';
import { publicChatStore } from './publicChatStore';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../rooms/rooms';
import type { MessageType } from '../types';
import { MESSAGE_LIMIT } from '../types';
import { badgeCount, personalTotal, roomMarks, unreadStore } from './unreadMarks';
import { attentionStore, initialAttentionData, roomMayCall } from '../attention/attentionStore';

const LOBBY = '127.0.0.1:5000';
const OTHER = '127.0.0.1:6000';
const ANA = encode('ana');

const say = (id: string, text: string, user = 'ana', type: MessageType = 'PUBLICMESSAGE') =>
  publicChatStore.getState().addMessage({ id, type, user, text });
const emote = (id: string, text: string) => publicChatStore.getState().addMessage({ id, type: 'SERVERMESSAGE', user: '', text, emote: true });
const pm = (id: string, text: string) => {
  privateChatStore.getState().createUserChatSpace({ id, userId: ANA, username: 'ana', fromRoom: true });
  privateChatStore.getState().addMessage({ id, userId: ANA, type: 'PRIVATEMESSAGE', user: 'ana', text });
};
const marks = (id: string) => roomMarks(id, unreadStore.getState(), publicChatStore.getState(), privateChatStore.getState());
const title = () => personalTotal(unreadStore.getState(), privateChatStore.getState(), (id) => !roomMayCall(attentionStore.getState(), id));
const seePublic = (id: string) => unreadStore.getState().markPublicSeen({ id, said: lastSaid(publicChatStore.getState().messages[id]) });

let focused = true;
let stopTracker: () => void;

beforeEach(() => {
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), username: 'Bea', storeIsReady: true });
  joinChatroom({ id: LOBBY, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  joinChatroom({ id: OTHER, name: 'Otra', ip: '127.0.0.1', port: 6000 });
  focused = true;
  attentionStore.setState({ ...initialAttentionData() });
  stopTracker = startMentionTracker({ windowFocused: () => focused });
});

afterEach(() => stopTracker());

describe('unread counts', () => {
  it.each([
    {
      name: 'lines people wrote count, notices do not',
      act: () => {
        say(LOBBY, 'hola');
        emote(LOBBY, 'ana saluda');
        say(LOBBY, 'ana has joined', '', 'JOINMESSAGE');
        say(LOBBY, 'Logging in', '', 'SERVERMESSAGE');
      },
      lobby: { lines: 2, personal: 0 },
      total: 0,
    },
    {
      name: 'seen on screen clears the room, not the other',
      act: () => {
        say(LOBBY, 'uno');
        say(OTHER, 'dos');
        seePublic(LOBBY);
        say(LOBBY, 'tres');
      },
      lobby: { lines: 1, personal: 0 },
      total: 0,
    },
    {
      name: 'counts stay right when the list drops its oldest lines',
      act: () => {
        for (let i = 0; i < MESSAGE_LIMIT + 50; i++) say(LOBBY, `l${i}`);
      },
      lobby: { lines: MESSAGE_LIMIT + 50, personal: 0 },
      total: 0,
    },
    {
      name: 'private lines and mentions are the personal mark and the title count',
      act: () => {
        pm(LOBBY, 'psst');
        pm(LOBBY, 'otra vez');
        say(LOBBY, 'hola bea, ¿qué tal?');
      },
      lobby: { lines: 1, personal: 3 },
      total: 3,
    },
    {
      name: 'a conversation seen on screen clears its lines only',
      act: () => {
        pm(LOBBY, 'psst');
        say(LOBBY, '¿BEA?');
        const list = privateChatStore.getState().messages[LOBBY][ANA];
        unreadStore.getState().markPrivateSeen({ id: LOBBY, userId: ANA, said: lastSaid(list) });
      },
      lobby: { lines: 1, personal: 1 },
      total: 1,
    },
    {
      name: 'a highlight word counts as a mention',
      act: () => {
        attentionStore.getState().addHighlightWord('Fútbol');
        say(LOBBY, '¿quién ve el FÚTBOL?');
        say(LOBBY, 'futbolín no');
      },
      lobby: { lines: 2, personal: 1 },
      total: 1,
    },
    {
      name: 'a room at "Sin avisos" counts what is personal in red, outside the title count',
      act: () => {
        attentionStore.getState().setRoomLevel({ id: LOBBY, level: 'none' });
        pm(LOBBY, 'psst');
        say(LOBBY, 'hola bea');
        pm(OTHER, 'y aquí');
      },
      lobby: { lines: 1, personal: 2 },
      total: 1,
    },
    {
      name: 'a room at "Solo menciones" still calls with what is personal',
      act: () => {
        attentionStore.getState().setRoomLevel({ id: LOBBY, level: 'mentions' });
        say(LOBBY, 'uno');
        say(LOBBY, 'hola bea');
      },
      lobby: { lines: 2, personal: 1 },
      total: 1,
    },
    {
      name: 'seeing the public list clears its mentions',
      act: () => {
        say(LOBBY, 'bea!');
        seePublic(LOBBY);
      },
      lobby: { lines: 0, personal: 0 },
      total: 0,
    },
  ])('$name', ({ act, lobby, total }) => {
    act();
    expect(marks(LOBBY)).toEqual(lobby);
    expect(title()).toBe(total);
  });

  it('a room left and joined again starts clean', () => {
    for (let i = 0; i < 5; i++) say(LOBBY, `l${i}`);
    say(LOBBY, 'bea');
    pm(LOBBY, 'psst');
    seePublic(LOBBY);
    leaveChatroom(LOBBY);
    joinChatroom({ id: LOBBY, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
    expect(marks(LOBBY)).toEqual({ lines: 0, personal: 0 });
    say(LOBBY, 'hola');
    expect(marks(LOBBY)).toEqual({ lines: 1, personal: 0 });
  });

  it('a closed conversation leaves no mark behind', () => {
    pm(LOBBY, 'psst');
    closeConversation({ id: LOBBY, userId: ANA });
    expect(title()).toBe(0);
    pm(LOBBY, 'de nuevo');
    expect(title()).toBe(1);
  });

  it.each([
    [0, '0'],
    [99, '99'],
    [100, '99+'],
    [12345, '99+'],
  ])('badge for %i is %s', (n, text) => expect(badgeCount(n)).toBe(text));
});

describe('mentions', () => {
  it.each([
    { name: 'in a public line', act: () => say(LOBBY, 'hola Bea'), mentions: 1 },
    { name: 'in an emote', act: () => emote(LOBBY, 'ana abraza a bea'), mentions: 1 },
    { name: 'own lines never', act: () => say(LOBBY, 'soy Bea', 'Bea'), mentions: 0 },
    { name: 'own emotes never', act: () => emote(LOBBY, 'Bea saluda a bea'), mentions: 0 },
    { name: 'not inside a word', act: () => say(LOBBY, 'beatriz'), mentions: 0 },
    { name: 'not in notices', act: () => say(LOBBY, 'bea has joined', '', 'JOINMESSAGE'), mentions: 0 },
  ])('$name', ({ act, mentions }) => {
    act();
    expect(unreadStore.getState().mentions[LOBBY] ?? 0).toBe(mentions);
  });

  it('a mention in the list on screen counts only while the window lacks the focus', () => {
    unreadStore.getState().setViewing({ kind: 'public', id: LOBBY });
    say(LOBBY, 'bea');
    expect(unreadStore.getState().mentions[LOBBY] ?? 0).toBe(0);
    focused = false;
    say(LOBBY, 'bea, ¿sigues?');
    expect(unreadStore.getState().mentions[LOBBY]).toBe(1);
    expect(unreadStore.getState().lastMention).toMatchObject({ id: LOBBY, user: 'ana' });
  });
});
