import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { encode } from '../state/profile/identity';
import { lastSaid } from '../state/lines/lineCounts';
import { privateChatStore } from '../state/lines/privateChatStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { unreadStore } from '../state/lines/unreadMarks';
import { attentionStore, initialAttentionData } from '../state/attention/attentionStore';
import { asksForAttention, UnreadTitle, unreadTitle } from './UnreadTitle';

const ROOM = '127.0.0.1:5000';

/** A host that answers every command and records its name. */
function recordedCalls(): string[] {
  const calls: string[] = [];
  window.velmora = {
    invoke: <T,>(command: string) => {
      calls.push(command);
      return Promise.resolve(null as T);
    },
    listen: () => Promise.resolve(() => {}),
  };
  return calls;
}
const ANA = encode('ana');

beforeEach(() => {
  resetRoomStores();
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
  document.title = 'Velmora';
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
});
afterEach(() => {
  cleanup();
  delete window.velmora;
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
});

describe('window title', () => {
  it.each([
    ['Velmora', 0, 'Velmora'],
    ['Velmora', 3, '(3) Velmora'],
    ['(3) Velmora', 4, '(4) Velmora'],
    ['(4) Velmora', 0, 'Velmora'],
    ['404: This page could not be found.', 1, '(1) 404: This page could not be found.'],
  ])('%j with %i → %j', (current, count, title) => expect(unreadTitle(current, count)).toBe(title));

  it('counts unread private lines and mentions, and drops the count once seen', () => {
    render(<UnreadTitle />);
    act(() => {
      privateChatStore.getState().createUserChatSpace({ id: ROOM, userId: ANA, username: 'ana', fromRoom: true });
      privateChatStore.getState().addMessage({ id: ROOM, userId: ANA, type: 'PRIVATEMESSAGE', user: 'ana', text: 'hola' });
      unreadStore.getState().addMention({ id: ROOM, user: 'luis' });
    });
    expect(document.title).toBe('(2) Velmora');
    act(() => {
      const said = lastSaid(privateChatStore.getState().messages[ROOM][ANA]);
      unreadStore.getState().markPrivateSeen({ id: ROOM, userId: ANA, said });
    });
    expect(document.title).toBe('(1) Velmora');
  });

  it.each([
    [0, 1, true],
    [1, 1, false],
    [1, 2, true],
    [2, 1, false],
    [3, 0, false],
    [0, 0, false],
  ])('a count going from %i to %i asks for attention: %s', (previous, next, asks) => expect(asksForAttention(previous, next)).toBe(asks));

  it('asks the host for attention each time the count grows, never when it falls or stays', () => {
    const calls: string[] = [];
    const host: HostBridge = {
      invoke: <T,>(command: string) => {
        calls.push(command);
        return Promise.resolve(null as T);
      },
      listen: () => Promise.resolve(() => {}),
    };
    window.velmora = host;
    render(<UnreadTitle />);
    const mention = () => act(() => unreadStore.getState().addMention({ id: ROOM, user: 'luis' }));
    mention();
    expect(calls).toEqual(['window:request_attention']);
    act(() => privateChatStore.getState().createUserChatSpace({ id: ROOM, userId: ANA, username: 'ana', fromRoom: true }));
    act(() => privateChatStore.getState().addMessage({ id: ROOM, userId: ANA, type: 'PRIVATEMESSAGE', user: 'ana', text: 'hola' }));
    expect(document.title).toBe('(2) Velmora');
    expect(calls).toHaveLength(2);
    act(() => {
      const said = lastSaid(privateChatStore.getState().messages[ROOM][ANA]);
      unreadStore.getState().markPrivateSeen({ id: ROOM, userId: ANA, said });
    });
    expect(document.title).toBe('(1) Velmora');
    expect(calls).toHaveLength(2);
    mention();
    expect(calls).toEqual(['window:request_attention', 'window:request_attention', 'window:request_attention']);
  });

  it.each([
    ['the own switch', { doNotDisturb: true, desktopDoNotDisturb: false }],
    ["the desktop's own", { doNotDisturb: false, desktopDoNotDisturb: true }],
  ])('with do not disturb on (%s) the count still shows but never asks for attention', (_, quiet) => {
    const calls = recordedCalls();
    attentionStore.setState(quiet);
    render(<UnreadTitle />);
    act(() => unreadStore.getState().addMention({ id: ROOM, user: 'luis' }));
    expect(document.title).toBe('(1) Velmora');
    expect(calls).toEqual([]);
    act(() => attentionStore.setState({ doNotDisturb: false, desktopDoNotDisturb: false }));
    act(() => unreadStore.getState().addMention({ id: ROOM, user: 'luis' }));
    expect(calls).toEqual(['window:request_attention']);
  });

  it('a room at "Sin avisos" neither counts in the title nor asks for attention', () => {
    const calls = recordedCalls();
    attentionStore.getState().setRoomLevel({ id: ROOM, level: 'none' });
    render(<UnreadTitle />);
    act(() => unreadStore.getState().addMention({ id: ROOM, user: 'luis' }));
    expect(document.title).toBe('Velmora');
    expect(calls).toEqual([]);
  });
});
