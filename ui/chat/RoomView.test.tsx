// The room view: which item draws each stored message, what the header
// shows, and that every change of the list brings the newest line into view.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { publicChatStore } from '../state/lines/publicChatStore';
import { recordRoomMedia } from '../state/media/mediaBudget';
import { leaveChatroom, resetRoomStores } from '../state/rooms/rooms';
import type { MessageType } from '../state/types';
import { usersStore } from '../state/users/usersStore';
import { RoomView } from './RoomView';

const ROOM = '127.0.0.1:5000';
const OTHER = '127.0.0.1:5001';
const scrolled = vi.fn();

function open(id: string, name: string) {
  openChatroomsStore.getState().openChatroom({ id, name, ip: '127.0.0.1', port: Number(id.split(':')[1]) });
  publicChatStore.getState().createChatSpace({ id });
}

function add(id: string, type: MessageType, user: string, text: string) {
  publicChatStore.getState().addMessage({ id, type, user, text });
}

const rows = () => Array.from(document.querySelectorAll<HTMLElement>('[data-testid="message-list"] [data-message-type]'));

beforeEach(() => {
  localStorage.clear();
  preferences.setState({ ...defaultPreferences() });
  resetRoomStores();
  chatroomsStore.setState({ chatrooms: [], pinnedChatrooms: [] });
  // jsdom lays nothing out; the list's scroll to its end is recorded instead.
  scrolled.mockReset();
  Element.prototype.scrollIntoView = scrolled;
});

afterEach(() => cleanup());

describe('room message list', () => {
  it('draws each kind with its item, in store order, and nothing for private kinds', () => {
    open(ROOM, 'Sala Uno');
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
    const cases: [MessageType, string, string, (row: HTMLElement) => void][] = [
      ['ANNOUNCEMESSAGE', '', 'Topic: hola', (r) => expect(r.textContent).toBe('Topic: hola')],
      ['JOINMESSAGE', '', 'ana has joined', (r) => expect(r.textContent).toBe('ana has joined')],
      [
        'PUBLICMESSAGE',
        'ana',
        'buenas :)',
        (r) => {
          expect(r.textContent).toContain('ana> ');
          expect(r.querySelector('[data-run="emoji"]')?.getAttribute('aria-label')).toBe(':)');
        },
      ],
      ['SERVERMESSAGE', '', 'Chatroom: [Vecina](127.0.0.1,5002)', (r) => expect(r.querySelector('button[aria-label="Guardar sala"]')).not.toBeNull()],
      ['SCRIBBLEMESSAGE', 'ana', 'data:image/png;base64,iVBORw0KGgo=', (r) => expect(r.querySelector('[data-run="image"] img')).not.toBeNull()],
      [
        'AUDIOMESSAGE',
        'beto',
        'data:audio/mp3;base64,AAAA',
        (r) => {
          expect(r.textContent).toContain('beto');
          expect(r.querySelectorAll('button')).toHaveLength(1);
        },
      ],
      ['PARTMESSAGE', '', 'ana has parted', (r) => expect(r.textContent).toBe('ana has parted')],
      ['PRIVATEMESSAGE', 'ana', 'secreto', (r) => expect(r.childElementCount).toBe(0)],
    ];
    for (const [type, user, text] of cases) add(ROOM, type, user, text);
    render(<RoomView />);
    const drawn = rows();
    expect(drawn.map((r) => r.dataset.messageType)).toEqual(cases.map(([type]) => type));
    cases.forEach(([, , , check], k) => check(drawn[k]));
  });

  it('draws pictures and clips the room budget no longer keeps as placeholders, keeping their lines', () => {
    open(ROOM, 'Sala Uno');
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
    add(ROOM, 'SCRIBBLEMESSAGE', 'ana', 'data:image/png;base64,iVBORw0KGgo=');
    add(ROOM, 'AUDIOMESSAGE', 'beto', 'data:audio/mp3;base64,AAAA');
    add(ROOM, 'SCRIBBLEMESSAGE', 'cris', 'data:image/png;base64,iVBORw0KGgo=');
    const [picture, clip, newest] = publicChatStore.getState().messages[ROOM];
    // A tiny budget stands in for the real one: the third leaves room for itself only.
    for (const line of [picture, clip, newest]) recordRoomMedia(ROOM, { where: '', id: line.id, chars: line.text.length }, 40);
    render(<RoomView />);
    const [first, second, third] = rows();
    expect(first.textContent).toBe('anaImagen descartada');
    expect(second.textContent).toBe('betoAudio descartado');
    expect(second.querySelector('button')).toBeNull();
    expect(third.querySelector('[data-run="image"] img')).not.toBeNull();
    expect(publicChatStore.getState().messages[ROOM].map((m) => m.text)).toEqual(['', '', newest.text]);
  });

  it('shows the name, the directory topic when there is one, and follows the current room', () => {
    open(ROOM, 'Sala Uno');
    open(OTHER, 'Sala Dos');
    chatroomsStore.setState({
      chatrooms: [{ id: OTHER, name: 'Sala Dos', ip: '127.0.0.1', port: 5001, topic: '\u000304Tema rojo', users: 1, lastUpdate: '', server: '' }],
    });
    add(ROOM, 'PUBLICMESSAGE', 'ana', 'en la uno');
    add(OTHER, 'PUBLICMESSAGE', 'beto', 'en la dos');
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
    render(<RoomView />);
    expect(screen.getByTestId('room-name').textContent).toBe('Sala Uno');
    expect(screen.queryByTestId('room-topic')).toBeNull();
    expect(rows().map((r) => r.textContent)).toEqual(['ana> en la uno']);
    expect(document.activeElement?.getAttribute('data-testid')).toBe('message-input');

    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(screen.getByTestId('room-name').textContent).toBe('Sala Dos');
    expect(screen.getByTestId('room-topic').textContent?.trim()).toBe('Tema rojo');
    expect(rows().map((r) => r.textContent)).toEqual(['beto> en la dos']);
    expect(document.activeElement?.getAttribute('data-testid')).toBe('message-input');
  });

  it('keeps the newest line in view on every change of the list while following', async () => {
    const frame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
    // jsdom lays nothing out: each line is 20 px high, the view 100 px.
    const height = vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockImplementation(function (this: HTMLElement) {
      return this.querySelectorAll('[data-message-type]').length * 20;
    });
    const client = vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(100);
    try {
      open(ROOM, 'Sala Uno');
      open(OTHER, 'Sala Dos');
      openChatroomsStore.getState().setCurrentChatroomId(ROOM);
      render(<RoomView />);
      const list = () => screen.getByTestId('message-list');
      for (let i = 0; i < 12; i++) act(() => add(ROOM, 'PUBLICMESSAGE', 'ana', `línea ${i}`));
      await frame();
      await frame();
      expect(list().scrollTop).toBe(240);
      expect(list().dataset.following).toBe('true');
      act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
      for (let i = 0; i < 7; i++) act(() => add(OTHER, 'PUBLICMESSAGE', 'beto', `línea ${i}`));
      await frame();
      await frame();
      expect(list().scrollTop).toBe(140);
    } finally {
      height.mockRestore();
      client.mockRestore();
    }
  });

  it('sends the user back to "/chats" without a current room, replacing the history entry; an unknown id draws an empty view', () => {
    window.history.replaceState(null, '', '/chats');
    window.history.pushState(null, '', '/chats/chatroom');
    const entries = window.history.length;
    render(<RoomView />);
    expect(window.location.pathname).toBe('/chats');
    expect(window.history.length).toBe(entries);
    expect(screen.queryByTestId('chatroom-page')).toBeNull();
    act(() => openChatroomsStore.getState().setCurrentChatroomId('127.0.0.1:9'));
    expect(screen.getByTestId('room-name').textContent).toBe('');
    expect(rows()).toHaveLength(0);
  });
});

describe('narrow user panel', () => {
  const panel = () => screen.queryByTestId('user-panel');

  beforeEach(() => {
    // A narrow window: the list opens as a panel over the view.
    window.matchMedia = ((query: string) => ({
      matches: false,
      media: query,
      addEventListener() {},
      removeEventListener() {},
    })) as unknown as typeof window.matchMedia;
    open(ROOM, 'Sala Uno');
    open(OTHER, 'Sala Dos');
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  });

  it('closes when another room is shown, and does not come back with the first room', () => {
    render(<RoomView />);
    act(() => usersStore.getState().setShowMobileUsers(true));
    expect(panel()).not.toBeNull();
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(panel()).toBeNull();
    act(() => openChatroomsStore.getState().setCurrentChatroomId(ROOM));
    expect(panel()).toBeNull();
  });

  it('closes when the room on screen is left, so the next room opens without it', () => {
    render(<RoomView />);
    act(() => usersStore.getState().setShowMobileUsers(true));
    act(() => leaveChatroom(ROOM));
    expect(usersStore.getState().showMobileUsers).toBe(false);
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(panel()).toBeNull();
  });
});
