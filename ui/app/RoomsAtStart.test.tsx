// Start-up with rooms from the last run: joined again in order, the one on
// screen shown again, and every later change remembered.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Router } from 'wouter';
import { memoryLocation } from 'wouter/memory-location';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { joinChatroom, leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import { readRememberedRooms, rememberRooms } from '../state/rooms/roomsAtStart';
import { RoomsAtStart } from './RoomsAtStart';

const a = { id: '127.0.0.1:5001', name: 'Sala A', ip: '127.0.0.1', port: 5001 };
const b = { id: '127.0.0.1:5002', name: 'Sala B', ip: '127.0.0.1', port: 5002 };
const c = { id: '127.0.0.1:5003', name: 'Sala C', ip: '127.0.0.1', port: 5003 };
const joined = () => openChatroomsStore.getState().openChatrooms.map((r) => r.id);

function start(path = '/') {
  const memory = memoryLocation({ path, record: true });
  render(
    <Router hook={memory.hook}>
      <RoomsAtStart />
    </Router>,
  );
  return memory;
}

beforeEach(() => {
  localStorage.clear();
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
});

afterEach(() => cleanup());

describe('rooms at start', () => {
  it('joins the remembered rooms in order and shows the one that was on screen', () => {
    rememberRooms({ openChatrooms: [b, a], currentChatroomId: a.id });
    const memory = start();
    expect(joined()).toEqual([b.id, a.id]);
    expect(openChatroomsStore.getState().currentChatroomId).toBe(a.id);
    expect(memory.history).toEqual(['/chats/chatroom']);
  });

  it('with no room on screen they are joined and the start page stays', () => {
    rememberRooms({ openChatrooms: [a, b], currentChatroomId: null });
    const memory = start();
    expect(joined()).toEqual([a.id, b.id]);
    expect(memory.history).toEqual(['/']);
  });

  it('with "Volver a entrar en las salas al iniciar" off nothing is joined', () => {
    preferences.setState({ rejoinRoomsAtStart: false });
    rememberRooms({ openChatrooms: [a], currentChatroomId: a.id });
    const memory = start();
    expect(joined()).toEqual([]);
    expect(memory.history).toEqual(['/']);
  });

  it('waits for the preferences to be read back', () => {
    preferences.setState({ storeIsReady: false });
    rememberRooms({ openChatrooms: [a], currentChatroomId: null });
    start();
    expect(joined()).toEqual([]);
    act(() => preferences.setState({ storeIsReady: true }));
    expect(joined()).toEqual([a.id]);
  });

  it('remembers every join, leave and room switch, and once more when the page goes away', () => {
    start();
    act(() => joinChatroom(a));
    expect(readRememberedRooms()).toEqual({ rooms: [a], current: null });
    act(() => joinChatroom(c));
    act(() => openChatroomsStore.getState().setCurrentChatroomId(c.id));
    expect(readRememberedRooms()).toEqual({ rooms: [a, c], current: c.id });
    act(() => leaveChatroom(a.id));
    expect(readRememberedRooms()).toEqual({ rooms: [c], current: c.id });

    // Written behind our back (another window of the page, a failed write): the last write puts it right.
    localStorage.clear();
    window.dispatchEvent(new Event('pagehide'));
    expect(readRememberedRooms()).toEqual({ rooms: [c], current: c.id });
  });
});
