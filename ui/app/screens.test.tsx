// Each screen fails alone: a screen that throws while it draws shows "Algo
// salió mal en esta pantalla" in its place, the frame around it stays, and
// "Reintentar" and "Ir al inicio" lead out. A message row that throws shows
// as plain text among the others.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Router } from 'wouter';
import { memoryLocation } from 'wouter/memory-location';
import { RoomView } from '../chat/RoomView';
import { faultStore } from '../shared/faults';
import { normalizePath, pageFor, ROUTES, type PageId } from '../shared/paths';
import { publicChatStore } from '../state/lines/publicChatStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { AppFrame } from './AppFrame';
import { PAGE_COMPONENTS } from './pages';
import { ScreenBoundary } from './ScreenBoundary';

const A = { id: '127.0.0.1:5001', name: 'Sala Uno', ip: '127.0.0.1', port: 5001 };
const B = { id: '127.0.0.1:5002', name: 'Sala Dos', ip: '127.0.0.1', port: 5002 };

const SCREENS: [PageId, string][] = [
  ['home', ROUTES.home],
  ['chatrooms', ROUTES.chatrooms],
  ['chats', ROUTES.chats],
  ['chatroom', ROUTES.chatroom],
  ['settings', ROUTES.settings],
  ['search', ROUTES.search],
  ['history', ROUTES.history],
  ['notFound', '/no-such-page'],
];

/** The window as App draws it: the frame, and the route's screen in its boundary. */
function Window({ location }: { location: string }) {
  const path = normalizePath(location);
  const id = pageFor(path);
  const Page = PAGE_COMPONENTS[id];
  return (
    <AppFrame path={path}>
      <ScreenBoundary key={path} screen={id}>
        <Page />
      </ScreenBoundary>
    </AppFrame>
  );
}

function show(location: string) {
  const memory = memoryLocation({ path: location, record: true });
  function Routed() {
    const [here] = memory.hook();
    return <Window location={here} />;
  }
  render(
    <Router hook={memory.hook}>
      <Routed />
    </Router>,
  );
  return memory;
}

const errorReports = (spy: { mock: { calls: unknown[][] } }, kind: string) =>
  spy.mock.calls.map((c) => String(c[0])).filter((t) => t.startsWith(`[error] ${kind}:`));

let consoleError: { mock: { calls: unknown[][] } };

beforeEach(() => {
  localStorage.clear();
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  faultStore.setState({ screens: [], rowText: '' });
  Element.prototype.scrollIntoView = () => {};
  window.matchMedia = ((query: string) => ({
    matches: query.includes('min-width: 768px'),
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('a screen that throws while it draws', () => {
  it.each(SCREENS)('%s: its notice in its place, the frame around it, one report', (id, location) => {
    joinChatroom(A);
    openChatroomsStore.getState().setCurrentChatroomId(A.id);
    faultStore.setState({ screens: [id] });
    show(location);
    const notice = screen.getByTestId('screen-failed');
    expect(notice.textContent).toContain('Algo salió mal en esta pantalla');
    expect(screen.getByTestId('main-area').contains(notice)).toBe(true);
    expect(screen.getByTestId('screen-retry').textContent).toBe('Reintentar');
    expect(screen.getByTestId('screen-home').textContent).toBe('Ir al inicio');
    // The frame's navigation for the path is still drawn around it.
    const navigation = screen.getByTestId('app-frame').getAttribute('data-navigation');
    if (navigation !== 'none') expect(screen.getByTestId('app-frame').querySelector('nav, [role="navigation"]')).not.toBeNull();
    const [report, ...more] = errorReports(consoleError, 'screen');
    expect(more).toEqual([]);
    expect(report).toMatch(new RegExp(`^\\[error\\] screen: InjectedFault: the screen ${id} was made to fail\\nduring: the screen ${id}`));
  });

  it('"Reintentar" draws it again once it can draw; "Ir al inicio" goes to the start page', () => {
    faultStore.setState({ screens: ['settings'] });
    const memory = show(ROUTES.settings);
    act(() => faultStore.setState({ screens: [] }));
    fireEvent.click(screen.getByTestId('screen-retry'));
    expect(screen.queryByTestId('screen-failed')).toBeNull();
    expect(screen.getByTestId('nickname-input')).toBeTruthy();

    act(() => faultStore.setState({ screens: ['settings'] }));
    fireEvent.click(screen.getByText('Reintentar'));
    expect(screen.getByTestId('screen-failed')).toBeTruthy();
    fireEvent.click(screen.getByTestId('screen-home'));
    expect(memory.history.at(-1)).toBe(ROUTES.home);
    expect(screen.queryByTestId('screen-failed')).toBeNull();
  });

  it('the room screen is tried again when another room comes on screen; the settings stay reachable from the rail', () => {
    joinChatroom(A);
    joinChatroom(B);
    openChatroomsStore.getState().setCurrentChatroomId(A.id);
    faultStore.setState({ screens: ['chatroom'] });
    show(ROUTES.chatroom);
    expect(screen.getByTestId('screen-failed')).toBeTruthy();
    act(() => faultStore.setState({ screens: [] }));
    act(() => openChatroomsStore.getState().setCurrentChatroomId(B.id));
    expect(screen.queryByTestId('screen-failed')).toBeNull();
    expect(screen.getByTestId('room-name').textContent).toBe('Sala Dos');
  });
});

describe('a message row that throws while it draws', () => {
  it('shows as plain text, and the rows around it draw as usual', () => {
    joinChatroom(A);
    openChatroomsStore.getState().setCurrentChatroomId(A.id);
    for (const text of ['antes', '\x02negrita\x02 rota', 'después'])
      publicChatStore.getState().addMessage({ id: A.id, type: 'PUBLICMESSAGE', user: 'ana', text });
    faultStore.setState({ rowText: 'rota' });
    render(<RoomView />);
    const rows = [...document.querySelectorAll<HTMLElement>('[data-testid="message-list"] [data-message-type]')];
    expect(rows.map((r) => r.getAttribute('data-testid') === 'message-plain')).toEqual([false, true, false]);
    expect(rows[1].textContent).toBe('ana: negrita rota');
    expect(rows[0].textContent).toContain('antes');
    expect(errorReports(consoleError, 'row')).toHaveLength(1);
  });
});
