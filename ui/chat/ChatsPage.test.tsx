// "/chats": the count, the empty state, one card per joined room with its
// topic and preview, entering by mouse and keyboard, and the leave button
// acting alone and keeping the keyboard's place.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import type { MessageType } from '../state/types';
import { usersStore } from '../state/users/usersStore';
import { attentionStore } from '../state/attention/attentionStore';
import { ChatsPage } from './ChatsPage';

const ROOM = '127.0.0.1:5000';
const OTHER = '127.0.0.1:5001';

const join = (id: string, name: string) => joinChatroom({ id, name, ip: '127.0.0.1', port: Number(id.split(':')[1]) });
const add = (id: string, type: MessageType, user: string, text: string) => publicChatStore.getState().addMessage({ id, type, user, text });
const card = (id: string) => document.querySelector<HTMLElement>(`[data-testid="room-card"][data-room-id="${id}"]`)!;
const part = (id: string, testId: string) => card(id).querySelector<HTMLElement>(`[data-testid="${testId}"]`)!;
const normalise = (text: string | null | undefined) => (text ?? '').replace(/\s+/g, ' ').trim();

beforeEach(() => {
  localStorage.clear();
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  chatroomsStore.setState({ chatrooms: [], pinnedChatrooms: [] });
  window.history.replaceState(null, '', '/chats');
});

afterEach(() => cleanup());

describe('joined rooms page', () => {
  it('shows the empty state with a way to the room browser', () => {
    render(<ChatsPage />);
    expect(screen.getByRole('heading').textContent).toBe('Mis Salas');
    expect(screen.getByTestId('chats-count').textContent).toBe('0 activas');
    expect(screen.getByTestId('chats-empty').textContent).toContain('No te has unido a ninguna sala aún.');
    fireEvent.click(screen.getByTestId('chats-explore'));
    expect(window.location.pathname).toBe('/chatrooms');
  });

  it('draws one card per room in joining order, with the topic (or the name) and the preview', () => {
    join(ROOM, 'Lobby');
    join(OTHER, 'Patio');
    chatroomsStore.setState({
      chatrooms: [{ id: OTHER, name: 'Patio', ip: '127.0.0.1', port: 5001, topic: '\u000304Tema del patio', users: 1, lastUpdate: '', server: '' }],
    });
    add(ROOM, 'PUBLICMESSAGE', 'ana', '   hola :)');
    add(OTHER, 'PUBLICMESSAGE', 'beto', 'texto viejo');
    add(OTHER, 'AUDIOMESSAGE', 'beto', 'data:audio/mp3;base64,AA');
    render(<ChatsPage />);
    expect(screen.getByTestId('chats-count').textContent).toBe('2 activas');
    expect(screen.getAllByTestId('room-card').map((c) => c.dataset.roomId)).toEqual([ROOM, OTHER]);
    expect(card(ROOM).title).toBe('Haz clic para entrar');
    expect(normalise(part(ROOM, 'room-card-topic').textContent)).toBe('Lobby');
    expect(normalise(part(OTHER, 'room-card-topic').textContent)).toBe('Tema del patio');
    expect(normalise(part(ROOM, 'room-card-preview').textContent)).toBe('ana> hola');
    expect(part(ROOM, 'room-card-preview').querySelector('[data-run="emoji"]')).not.toBeNull();
    // The newest line is a voice clip: no preview, whatever came before.
    expect(part(OTHER, 'room-card-preview').textContent).toBe('');
    act(() => add(OTHER, 'SERVERMESSAGE', '', 'Chatroom: [Vecina](sala.example,5000)'));
    expect(part(OTHER, 'room-card-preview').textContent).toBe('');
  });

  it('reads "1 activas" with one room', () => {
    join(ROOM, 'Lobby');
    render(<ChatsPage />);
    expect(screen.getByTestId('chats-count').textContent).toBe('1 activas');
  });

  it.each([
    ['a click', (body: HTMLElement) => fireEvent.click(body)],
    ['Enter', (body: HTMLElement) => fireEvent.keyDown(body, { key: 'Enter' })],
    ['Space', (body: HTMLElement) => fireEvent.keyDown(body, { key: ' ' })],
  ])('%s on the card body enters the room', (_, press) => {
    join(ROOM, 'Lobby');
    render(<ChatsPage />);
    const body = part(ROOM, 'room-card-body');
    expect(body.tabIndex).toBe(0);
    press(body);
    expect(openChatroomsStore.getState().currentChatroomId).toBe(ROOM);
    expect(window.location.pathname).toBe('/chats/chatroom');
  });

  it('the leave button leaves the room and its spaces without entering it first', () => {
    join(ROOM, 'Lobby');
    join(OTHER, 'Patio');
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
    render(<ChatsPage />);
    const leave = part(ROOM, 'room-card-leave');
    expect(leave.getAttribute('aria-label')).toBe('Cerrar');
    fireEvent.click(leave);
    expect(window.location.pathname).toBe('/chats');
    expect(openChatroomsStore.getState()).toMatchObject({ currentChatroomId: null, openChatrooms: [expect.objectContaining({ id: OTHER })] });
    expect(publicChatStore.getState().messages[ROOM]).toBeUndefined();
    expect(privateChatStore.getState().list[ROOM]).toBeUndefined();
    expect(usersStore.getState().users[ROOM]).toBeUndefined();
    expect(screen.getAllByTestId('room-card')).toHaveLength(1);
    expect(screen.getByTestId('chats-count').textContent).toBe('1 activas');
  });

  it("leaving a room from the keyboard passes the focus to the next card's leave button, else the previous one, else the way to the room browser", () => {
    const THIRD = '127.0.0.1:5002';
    join(ROOM, 'Lobby');
    join(OTHER, 'Patio');
    join(THIRD, 'Terraza');
    render(<ChatsPage />);
    const steps: [string, string][] = [
      [OTHER, THIRD],
      [THIRD, ROOM],
    ];
    for (const [left, next] of steps) {
      const leave = part(left, 'room-card-leave');
      leave.focus();
      fireEvent.click(leave);
      expect(document.activeElement, `after leaving ${left}`).toBe(part(next, 'room-card-leave'));
    }
    // The last one: the empty page's way to the room browser.
    fireEvent.click(part(ROOM, 'room-card-leave'));
    expect(document.activeElement).toBe(screen.getByTestId('chats-explore'));
  });

  it('a link inside the preview does not enter the room', () => {
    join(ROOM, 'Lobby');
    add(ROOM, 'PUBLICMESSAGE', 'ana', 'mira https://example.com');
    render(<ChatsPage />);
    const link = part(ROOM, 'room-card-preview').querySelector('a')!;
    link.addEventListener('click', (e) => e.preventDefault());
    fireEvent.click(link);
    expect(openChatroomsStore.getState().currentChatroomId).toBeNull();
  });
});

describe('narrow windows, without the rail', () => {
  it.each([
    [false, ['Amigos', 'No molestar']],
    [true, []],
  ])('wide %s: the heading offers %j', (isWide, names) => {
    window.matchMedia = ((query: string) => ({
      matches: isWide,
      media: query,
      addEventListener() {},
      removeEventListener() {},
    })) as unknown as typeof window.matchMedia;
    try {
      render(<ChatsPage />);
      const offered = ['Amigos', 'No molestar'].filter((name) => screen.queryByRole(name === 'Amigos' ? 'button' : 'switch', { name }) !== null);
      expect(offered).toEqual(names);
    } finally {
      // @ts-expect-error: jsdom has no matchMedia of its own
      delete window.matchMedia;
    }
  });
});

describe('a room at "Sin avisos" on its card', () => {
  it('names its unread lines without a number, as its dot shows them', () => {
    join(ROOM, 'Lobby');
    attentionStore.getState().setRoomLevel({ id: ROOM, level: 'none' });
    try {
      for (let i = 0; i < 3; i++) add(ROOM, 'PUBLICMESSAGE', 'ana', `línea ${i}`);
      render(<ChatsPage />);
      expect(part(ROOM, 'room-card-body').getAttribute('aria-label')).toBe('Entrar en Lobby, mensajes sin leer');
      expect(part(ROOM, 'room-card-level')).toHaveProperty('value', 'none');
    } finally {
      attentionStore.getState().setRoomLevel({ id: ROOM, level: 'all' });
    }
  });
});
