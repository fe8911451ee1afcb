// Private conversations in the room view: the tab strip (presence colour,
// filled while unread, active tab, close button acting alone), the
// conversation's header and its three message kinds, and the content slot
// following the room the conversation belongs to.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { lengthPrefixedPacket } from '../../protocol/packets';
import { dispatchPacket } from '../../session/sessionDispatch';
import { encode } from '../../state/profile/identity';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { defaultPreferences, preferences } from '../../state/profile/preferences';
import { conversationKey, privateChatStore } from '../../state/lines/privateChatStore';
import { joinChatroom, resetRoomStores } from '../../state/rooms/rooms';
import { usersStore } from '../../state/users/usersStore';
import { RoomView } from '../RoomView';

const ROOM = '127.0.0.1:5000';
const OTHER = '127.0.0.1:5001';
const ana = encode('ana');
const pkt = (keyword: string, ...fields: string[]) => lengthPrefixedPacket(keyword, fields);
const feed = (room: string, ...frames: string[]) => act(() => frames.forEach((f) => dispatchPacket(room, f)));

const tab = (name: string) => document.querySelector<HTMLElement>(`[data-testid="conversation-tab"][data-user-id="${encode(name)}"]`)!;
const tabButton = (name: string) => tab(name).querySelector('button')!;
const icon = (name: string) => tab(name).querySelector<SVGElement>('[data-testid="tab-icon"]')!;

beforeEach(() => {
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  joinChatroom({ id: ROOM, name: 'Lobby', ip: '127.0.0.1', port: 5000 });
  joinChatroom({ id: OTHER, name: 'Patio', ip: '127.0.0.1', port: 5001 });
  openChatroomsStore.getState().setCurrentChatroomId(ROOM);
  dispatchPacket(ROOM, pkt('USERINFO', 'ana', '', 'iVBORw0KGgo=', '', '0', '0', '0'));
  dispatchPacket(ROOM, pkt('USERLIST', 'beto', '0'));
  dispatchPacket(ROOM, pkt('PUBLIC', 'beto', 'hola a todos'));
  Element.prototype.scrollIntoView = () => {};
});

afterEach(() => cleanup());

describe('conversation tabs', () => {
  it('are absent without conversations; a new sender adds a filled green tab and the public list stays', () => {
    render(<RoomView />);
    expect(screen.queryByTestId('conversation-tabs')).toBeNull();
    feed(ROOM, pkt('PM', 'ana', 'hola'));
    expect(tab('ana').dataset).toMatchObject({ present: 'true', unread: 'true', active: 'false' });
    expect(icon('ana').getAttribute('fill')).toBe('#00c758');
    expect(icon('ana').style.color).toBe('rgb(0, 199, 88)');
    expect(tabButton('ana').textContent).toBe('ana, en la sala, mensajes sin leer');
    expect(screen.getByTestId('message-list')).toBeTruthy();
  });

  it('pressing a tab shows the conversation, raised, and clears its unread mark', () => {
    render(<RoomView />);
    feed(ROOM, pkt('PM', 'ana', 'hola'));
    fireEvent.click(tabButton('ana'));
    expect(tab('ana').dataset).toMatchObject({ active: 'true', unread: 'false' });
    expect(tabButton('ana').getAttribute('aria-current')).toBe('true');
    expect(icon('ana').getAttribute('fill')).toBe('none');
    expect(screen.getByTestId('conversation-view')).toBeTruthy();
    expect(screen.queryByTestId('message-list')).toBeNull();
  });

  it('the close button acts alone: it deletes the conversation without activating it first', () => {
    render(<RoomView />);
    feed(ROOM, pkt('PM', 'ana', 'hola'), pkt('PM', 'beto', 'hey'));
    fireEvent.click(tabButton('beto'));
    fireEvent.click(tab('ana').querySelector('[data-testid="conversation-tab-close"]')!);
    expect(usersStore.getState().privateChatActive.userId).toBe(encode('beto'));
    expect(privateChatStore.getState().list[ROOM].map((c) => c.username)).toEqual(['beto']);
    fireEvent.click(tab('beto').querySelector('[data-testid="conversation-tab-close"]')!);
    expect(screen.queryByTestId('conversation-tabs')).toBeNull();
    expect(screen.getByTestId('message-list')).toBeTruthy();
  });

  it('a partner who leaves is drawn red, with a grey dot, and the lines stay', () => {
    render(<RoomView />);
    feed(ROOM, pkt('PM', 'ana', 'hola'));
    fireEvent.click(tabButton('ana'));
    expect(screen.getByTestId('presence-dot').dataset.present).toBe('true');
    feed(ROOM, pkt('PART', 'ana'));
    expect(tab('ana').dataset.present).toBe('false');
    expect(icon('ana').style.color).toBe('rgb(251, 44, 54)');
    expect(screen.getByTestId('presence-dot').dataset.present).toBe('false');
    expect(screen.getByTestId('presence-dot').className).toContain('bg-gray-400');
    expect(screen.getByTestId('conversation-name').textContent).toBe('ana, fuera de la sala');
    expect(screen.getByTestId('private-message-list').textContent).toContain('hola');
  });
});

describe('conversation view', () => {
  it('draws private lines, clips and pictures, the partner picture, and minimises back to the public list', () => {
    render(<RoomView />);
    feed(ROOM, pkt('PM', 'ana', 'secreto :)'), pkt('PM_AUDIO_HEAD', 'ana', '1'), pkt('PM_AUDIO_BLOCK', 'ana', 'data:audio/mp3;base64,AAAA'));
    feed(ROOM, pkt('PM_SCRIBBLE_HEAD', 'ana', '1'), pkt('PM_SCRIBBLE_BLOCK', 'ana', 'iVBORw0KGgo='));
    act(() => privateChatStore.getState().addMessage({ id: ROOM, userId: ana, type: 'PUBLICMESSAGE', user: 'x', text: 'fuera de lugar' }));
    fireEvent.click(tabButton('ana'));
    const rows = Array.from(document.querySelectorAll<HTMLElement>('[data-testid="private-message-list"] [data-message-type]'));
    expect(rows.map((r) => r.dataset.messageType)).toEqual(['PRIVATEMESSAGE', 'PRIVATEAUDIOMESSAGE', 'PRIVATESCRIBBLEMESSAGE', 'PUBLICMESSAGE']);
    expect(rows[0].textContent).toBe('ana> secreto ');
    expect(rows[0].querySelector('[data-run="emoji"]')).not.toBeNull();
    expect(rows[1].querySelectorAll('button')).toHaveLength(1);
    expect(rows[2].querySelector('[data-run="image"] img')).not.toBeNull();
    // A kind that does not belong in a conversation draws nothing.
    expect(rows[3].childElementCount).toBe(0);
    // The partner's USERINFO picture, not a second JPEG header on it.
    expect(screen.getByTestId('conversation-view').querySelector('header img')!.getAttribute('src')).toBe('data:image/jpeg;base64,iVBORw0KGgo=');

    feed(ROOM, pkt('PM', 'ana', 'otra'));
    expect(privateChatStore.getState().hasNewMessages[conversationKey(ROOM, ana)]).toBe(true);
    fireEvent.click(screen.getByTestId('minimise-conversation'));
    expect(screen.getByTestId('message-list').textContent).toContain('hola a todos');
    expect(tab('ana').dataset).toMatchObject({ active: 'false', unread: 'false' });
  });

  it('belongs to its room: another room shows its own public list, and the conversation returns with its room', () => {
    dispatchPacket(OTHER, pkt('USERLIST', 'ana', '0'));
    dispatchPacket(OTHER, pkt('PUBLIC', 'ana', 'en el patio'));
    render(<RoomView />);
    feed(ROOM, pkt('PM', 'ana', 'hola'));
    fireEvent.click(tabButton('ana'));
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(screen.queryByTestId('conversation-view')).toBeNull();
    expect(screen.getByTestId('message-list').textContent).toContain('en el patio');
    act(() => openChatroomsStore.getState().setCurrentChatroomId(ROOM));
    expect(screen.getByTestId('private-message-list').textContent).toContain('hola');
  });
});
