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
import { toasts } from '../notify/toasts';
import { createStartGate, START_CONDITIONS } from '../session/startGate';
import { RoomsAtStart } from './RoomsAtStart';
import { createStartMarker, storageKeeper } from './startMarker';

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

const FAILED_START_NOTICE = 'La última vez Velmora se cerró al empezar: no se ha vuelto a entrar en las salas';
const REJOIN_ROOMS_ACTION = 'Volver a entrar en las salas';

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
  describe('after a start that failed', () => {
    // The run before left its marker: it never drew a frame that lasted.
    function afterFailure(path = '/') {
      createStartMarker(storageKeeper(localStorage)).lastStartFailed();
      const marker = createStartMarker(storageKeeper(localStorage));
      const gate = createStartGate();
      const memory = memoryLocation({ path, record: true });
      render(
        <Router hook={memory.hook}>
          <RoomsAtStart marker={marker} gate={gate} />
        </Router>,
      );
      const notices = () => toasts.store.getState().shown.filter((t) => t.text === FAILED_START_NOTICE);
      return { gate, memory, notices };
    }

    beforeEach(() => toasts.reset());

    it('joins nothing, says so once, and holds the room sessions', () => {
      rememberRooms({ openChatrooms: [a, b], currentChatroomId: b.id });
      const { gate, memory, notices } = afterFailure();
      expect(joined()).toEqual([]);
      expect(memory.history).toEqual(['/']);
      expect(notices()).toHaveLength(1);
      expect(notices()[0].action?.label).toBe(REJOIN_ROOMS_ACTION);
      expect(gate.waitingFor().map((h) => h.condition)).toEqual([START_CONDITIONS.lastStartFailed]);
      // What is remembered stays, for the person to enter again.
      window.dispatchEvent(new Event('pagehide'));
      expect(readRememberedRooms()).toEqual({ rooms: [a, b], current: b.id });
    });

    it('"Volver a entrar en las salas" enters the remembered rooms and lets their sessions start', () => {
      rememberRooms({ openChatrooms: [a, b], currentChatroomId: b.id });
      const { gate, memory, notices } = afterFailure();
      act(() => toasts.act(notices()[0].id));
      expect(joined()).toEqual([a.id, b.id]);
      expect(openChatroomsStore.getState().currentChatroomId).toBe(b.id);
      expect(memory.history.at(-1)).toBe('/chats/chatroom');
      expect(gate.isOpen()).toBe(true);
      expect(notices()).toEqual([]);
      // From then on changes are remembered as usual.
      act(() => leaveChatroom(a.id));
      expect(readRememberedRooms()).toEqual({ rooms: [b], current: b.id });
    });

    it('a room the person joins meanwhile lifts the hold and is remembered', () => {
      rememberRooms({ openChatrooms: [a, b], currentChatroomId: null });
      const { gate } = afterFailure();
      act(() => joinChatroom(c));
      expect(gate.isOpen()).toBe(true);
      expect(readRememberedRooms()).toEqual({ rooms: [c], current: null });
    });
  });

  describe('when the host keeps the marker', () => {
    function withHostAnswer() {
      let answer: (failed: boolean) => void = () => {};
      const marker = createStartMarker({
        begin: () => new Promise<boolean>((resolve) => (answer = resolve)),
        frameOnScreen: () => {},
        lasted: () => {},
      });
      const gate = createStartGate();
      render(
        <Router hook={memoryLocation({ path: '/' }).hook}>
          <RoomsAtStart marker={marker} gate={gate} />
        </Router>,
      );
      return { gate, answer: (failed: boolean) => act(async () => answer(failed)) };
    }

    beforeEach(() => toasts.reset());

    it.each([
      [false, [a.id, b.id], []],
      [true, [], [START_CONDITIONS.lastStartFailed]],
    ])('holds the rooms while it asks; last start failed: %s', async (failed, rooms, holds) => {
      rememberRooms({ openChatrooms: [a, b], currentChatroomId: null });
      const { gate, answer } = withHostAnswer();
      expect(joined()).toEqual([]);
      expect(gate.waitingFor().map((h) => h.condition)).toEqual([START_CONDITIONS.lastStartFailed]);
      await answer(failed);
      expect(joined()).toEqual(rooms);
      expect(gate.waitingFor().map((h) => h.condition)).toEqual(holds);
    });
  });
});
