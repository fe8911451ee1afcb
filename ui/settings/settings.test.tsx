import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { Packets } from '../protocol/packets';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { RoomSessionManager } from '../session/sessionManager';
import { SettingsPage } from './SettingsPage';
import { followLanguageChoice } from '../state/profile/interfaceLanguage';

// Packets leave through the real connection pool and the rooms' sessions into a recording host bridge.
let sent: { id: string; packet: string }[];
let sessions: RoomSessionManager | null = null;
let notified: string[];

function recordingHost(): HostBridge {
  return {
    invoke: async <T,>(command: string, args?: Record<string, unknown>) => {
      if (command === 'ws_send') sent.push({ id: String(args?.connectionId), packet: String(args?.message) });
      if (command === 'notification:is_permission_granted') return true as T;
      if (command === 'notification:notify') notified.push(String(args?.body));
      return null as T;
    },
    listen: async () => () => {},
  };
}

const AWARE_A = '127.0.0.1:1001';
const AWARE_B = '127.0.0.1:1002';
const PLAIN = '127.0.0.1:1003';

function joinRooms() {
  for (const [id, port] of [
    [AWARE_A, 1001],
    [PLAIN, 1003],
    [AWARE_B, 1002],
  ] as const) {
    joinChatroom({ id, name: id, ip: '127.0.0.1', port });
  }
  openChatroomsStore.getState().setSupportsVelmora({ id: AWARE_A, version: 'II' });
  openChatroomsStore.getState().setSupportsVelmora({ id: AWARE_B, version: 'I' });
  sessions = new RoomSessionManager();
  sessions.start();
}

const sha1 = (text: string) => createHash('sha1').update(text, 'utf8').digest('hex');
const byRoom = () => sent.map(({ id, packet }) => `${id} ${packet}`);

beforeEach(() => {
  sent = [];
  notified = [];
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'ana', userId: sha1('ana'), isFirstTime: false });
  window.velmora = recordingHost();
  window.matchMedia = ((query: string) => ({
    matches: query.includes('min-width'),
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
  vi.useFakeTimers();
});

afterEach(() => {
  sessions?.dispose();
  sessions = null;
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
  delete window.velmora;
});

describe('profile', () => {
  it('the nickname takes effect after a 3 s pause or when the field is left, with userId its SHA-1', () => {
    render(<SettingsPage />);
    const field = screen.getByRole('textbox', { name: 'Tu Nickname' }) as HTMLInputElement;
    expect(field).toHaveProperty('maxLength', 25);
    for (const typed of ['ñ', 'ñu', 'ñu ', 'ñu 🐃']) {
      fireEvent.change(field, { target: { value: typed } });
      act(() => vi.advanceTimersByTime(1_000));
      // Still the old name while typing goes on.
      expect(preferences.getState().username).toBe('ana');
      expect(field.value).toBe(typed);
    }
    act(() => vi.advanceTimersByTime(2_000));
    expect(preferences.getState().username).toBe('ñu 🐃');
    expect(preferences.getState().userId).toBe(sha1('ñu 🐃'));

    fireEvent.change(field, { target: { value: 'beto' } });
    fireEvent.blur(field);
    expect(preferences.getState().username).toBe('beto');
    expect(preferences.getState().userId).toBe(sha1('beto'));
    expect(sent).toEqual([]);
  });

  it('a blank nickname is not taken: leaving the field shows the name in force again', () => {
    render(<SettingsPage />);
    const field = screen.getByRole('textbox', { name: 'Tu Nickname' }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: '   ' } });
    act(() => vi.advanceTimersByTime(3_000));
    expect(preferences.getState().username).toBe('ana');
    expect(field.value).toBe('   ');
    fireEvent.blur(field);
    expect(field.value).toBe('ana');
  });

  it('leaving the page with a name still typed takes it', () => {
    const page = render(<SettingsPage />);
    fireEvent.change(screen.getByRole('textbox', { name: 'Tu Nickname' }), { target: { value: 'carla' } });
    page.unmount();
    expect(preferences.getState().username).toBe('carla');
  });

  it('shows "VU" in the circle and "Tú" above the preview for an empty profile', () => {
    preferences.setState({ username: '', avatar: '' });
    render(<SettingsPage />);
    expect(screen.getByTestId('profile-avatar').textContent).toBe('VU');
    expect(screen.getByTestId('preview-sender').textContent).toBe('Tú');
    expect(screen.queryByRole('button', { name: /Quitar/ })).toBeNull();
  });

  it('removing the picture sends "/default.png" to the product-aware rooms only and shows two letters', () => {
    joinRooms();
    preferences.setState({ username: 'beatriz', avatar: 'data:image/png;base64,AAAA' });
    render(<SettingsPage />);
    expect(screen.getByRole('img', { name: 'Mi Avatar' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Quitar/ }));
    expect(preferences.getState().avatar).toBe('');
    expect(screen.getByTestId('profile-avatar').textContent).toBe('BE');
    const packet = Packets.avatar('beatriz', '/default.png');
    expect(byRoom()).toEqual([`${AWARE_A} ${packet}`, `${AWARE_B} ${packet}`]);
  });

  it('a room that refuses the new picture says so in its own list; the other room does not', async () => {
    joinRooms();
    const host = recordingHost();
    window.velmora = {
      ...host,
      invoke: async <T,>(command: string, args?: Record<string, unknown>) => {
        if (command === 'ws_send' && args?.connectionId === AWARE_B) throw new Error('conexión cerrada');
        return host.invoke<T>(command, args);
      },
    };
    preferences.setState({ username: 'beatriz', avatar: 'data:image/png;base64,AAAA' });
    render(<SettingsPage />);
    fireEvent.click(screen.getByRole('button', { name: /Quitar/ }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    const notices = (id: string) => (publicChatStore.getState().messages[id] ?? []).map((m) => m.text);
    expect(notices(AWARE_B)).toEqual(['Not sent: conexión cerrada']);
    expect(notices(AWARE_A)).toEqual([]);
    expect(byRoom()).toEqual([`${AWARE_A} ${Packets.avatar('beatriz', '/default.png')}`]);
  });

  it('a magic avatar that cannot be drawn keeps the picture and sends nothing', async () => {
    // No drawing canvas, as in a web view without one: the conversion to PNG fails.
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    joinRooms();
    preferences.setState({ avatar: 'data:image/png;base64,QUJD' });
    render(<SettingsPage />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: /Generar Avatar Mágico/ }));
      await vi.advanceTimersByTimeAsync(10);
    });
    expect(preferences.getState().avatar).toBe('data:image/png;base64,QUJD');
    expect(sent.filter((s) => s.packet.startsWith('AVATAR:'))).toEqual([]);
    expect(notified).toEqual(['No se pudo crear el avatar. Inténtalo de nuevo.']);
  });
});

describe('the personal message to the rooms', () => {
  const permsg = (text: string) => Packets.personalMessage('ana', text);

  it('opening the page sends the current text to both product-aware rooms after 3 s', async () => {
    joinRooms();
    preferences.setState({ personalMessage: 'hola' });
    render(<SettingsPage />);
    await act(() => vi.advanceTimersByTimeAsync(2999));
    expect(sent).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(byRoom()).toEqual([`${AWARE_A} ${permsg('hola')}`, `${AWARE_B} ${permsg('hola')}`]);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(sent).toHaveLength(2);
  });

  it('quick typing then a pause sends one PERMSG with the whole text about 3 s after the last keystroke', async () => {
    joinRooms();
    render(<SettingsPage />);
    await act(() => vi.advanceTimersByTimeAsync(3000));
    sent = [];
    const field = screen.getByRole('textbox', { name: 'Mensaje personal' });
    expect(field).toHaveProperty('maxLength', 60);
    for (const typed of ['d', 'de', 'de v', 'de vi', 'de viaje']) {
      fireEvent.change(field, { target: { value: typed } });
      await act(() => vi.advanceTimersByTimeAsync(400));
    }
    expect(sent).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(2599));
    expect(sent).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(byRoom()).toEqual([`${AWARE_A} ${permsg('de viaje')}`, `${AWARE_B} ${permsg('de viaje')}`]);
  });

  it('a room joined later restarts the wait', async () => {
    render(<SettingsPage />);
    await act(() => vi.advanceTimersByTimeAsync(2000));
    act(() => joinRooms());
    await act(() => vi.advanceTimersByTimeAsync(2999));
    expect(sent).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(sent.map((s) => s.id)).toEqual([AWARE_A, AWARE_B]);
  });

  it('leaving the page inside the wait sends at once; leaving after it sends nothing more', async () => {
    joinRooms();
    const first = render(<SettingsPage />);
    fireEvent.change(screen.getByRole('textbox', { name: 'Mensaje personal' }), { target: { value: 'me voy' } });
    await act(() => vi.advanceTimersByTimeAsync(1000));
    first.unmount();
    await act(async () => {
      await Promise.resolve();
    });
    expect(byRoom()).toEqual([`${AWARE_A} ${permsg('me voy')}`, `${AWARE_B} ${permsg('me voy')}`]);
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(sent).toHaveLength(2);

    sent = [];
    const second = render(<SettingsPage />);
    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(sent).toHaveLength(2);
    second.unmount();
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(sent).toHaveLength(2);
  });
});

describe('appearance controls', () => {
  it('the chosen font button is orange whatever the primary colour', () => {
    preferences.setState({ appTheme: 'blue' });
    render(<SettingsPage />);
    const pacifico = screen.getByRole('button', { name: 'Pacifico' });
    expect(pacifico.style.fontFamily).toMatch(/^"Pacifico",.* cursive$/);
    fireEvent.click(pacifico);
    expect(preferences.getState().appFont).toBe('Pacifico');
    expect(pacifico.getAttribute('aria-pressed')).toBe('true');
    expect(pacifico.className).toMatch(/text-orange-500/);
    expect(pacifico.className).not.toMatch(/blue/);
    expect(screen.getByRole('button', { name: 'Fira Code' }).getAttribute('aria-pressed')).toBe('false');
  });

  it.each([
    ['Pequeño', 12],
    ['Mediano', 14],
    ['Normal', 16],
    ['Grande', 18],
    ['Muy grande', 20],
  ])('"%s" sets the chat font size to %i', (label, size) => {
    render(<SettingsPage />);
    fireEvent.click(screen.getByRole('button', { name: label }));
    expect(preferences.getState().fontSize).toBe(size);
    expect(screen.getByRole('button', { name: label }).getAttribute('aria-pressed')).toBe('true');
  });

  it('every switch is a named switch that flips its preference', () => {
    render(<SettingsPage />);
    const switches = screen.getAllByRole('switch');
    // The general switches, "No molestar", then the history card's "Guardar historial".
    expect(switches.map((s) => s.getAttribute('aria-checked'))).toEqual([
      'true',
      'true',
      'true',
      'true',
      'true',
      'true',
      'true',
      'false',
      'true',
      'true',
      'false',
      'true',
    ]);
    const buzzes = screen.getByRole('switch', { name: 'Zumbidos' });
    fireEvent.click(buzzes);
    expect(preferences.getState().enableBuzzes).toBe(false);
    expect(buzzes.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(screen.getByRole('switch', { name: 'Habilitar Pre-texto' }));
    expect(preferences.getState().enablePretext).toBe(true);
    fireEvent.click(screen.getByRole('switch', { name: 'Corrector ortográfico' }));
    expect(preferences.getState().enableSpellCheck).toBe(false);
    fireEvent.click(screen.getByRole('switch', { name: 'Volver a entrar en las salas al iniciar' }));
    expect(preferences.getState().rejoinRoomsAtStart).toBe(false);
  });

  it('"Imágenes de Internet": Preguntar, Siempre, Nunca as one choice; a kept site can be removed', () => {
    preferences.setState({ remotePictureHosts: ['pics.example.org', 'otro.example.net'] });
    render(<SettingsPage />);
    const group = screen.getByRole('radiogroup', { name: 'Imágenes de Internet' });
    const checked = () =>
      within(group)
        .getAllByRole('radio')
        .map((r) => [r.textContent, r.getAttribute('aria-checked')]);
    expect(checked()).toEqual([
      ['Preguntar', 'true'],
      ['Siempre', 'false'],
      ['Nunca', 'false'],
    ]);
    fireEvent.click(within(group).getByRole('radio', { name: 'Nunca' }));
    expect(preferences.getState().remotePictures).toBe('never');
    expect(checked()[2]).toEqual(['Nunca', 'true']);
    fireEvent.click(screen.getByRole('button', { name: 'Quitar pics.example.org' }));
    expect(preferences.getState().remotePictureHosts).toEqual(['otro.example.net']);
  });

  it('swatches and style toggles write the pretext the preview draws', () => {
    preferences.setState({ appTheme: 'green' });
    render(<SettingsPage />);
    fireEvent.click(screen.getByRole('button', { name: 'Azul' }));
    expect(preferences.getState().appTheme).toBe('blue');

    const textColors = within(screen.getByRole('group', { name: 'Color del Texto' }));
    const backgrounds = within(screen.getByRole('group', { name: 'Fondo del Mensaje' }));
    fireEvent.click(textColors.getByRole('button', { name: '#FF0000' }));
    fireEvent.click(backgrounds.getByRole('button', { name: '#FFFF00' }));
    fireEvent.click(screen.getByRole('button', { name: 'B' }));
    fireEvent.click(screen.getByRole('button', { name: 'U' }));
    expect(preferences.getState().pretext).toEqual({ fg: '#FF0000', bg: '#FFFF00', bold: true, italic: false, underline: true });
    const bubble = screen.getByTestId('preview-bubble');
    expect(bubble.textContent).toBe('Así se verán tus mensajes en el chat.');
    expect(bubble.style.color).toBe('rgb(255, 0, 0)');
    expect(bubble.style.backgroundColor).toBe('rgb(255, 255, 0)');
    expect(bubble.style.fontWeight).toBe('700');
    expect(bubble.style.textDecoration).toBe('underline');
    // #FF6347 stands twice in the palette; only its first place shows as chosen.
    fireEvent.click(textColors.getAllByRole('button', { name: '#FF6347' })[1]);
    expect(textColors.getAllByRole('button', { name: '#FF6347' }).map((b) => b.getAttribute('aria-pressed'))).toEqual(['true', 'false']);
  });
});

describe('"Idioma"', () => {
  it('turns the whole page English and back at once, with the joined rooms still joined', () => {
    joinRooms();
    const stop = followLanguageChoice(preferences, { desktop: () => 'es', isHost: () => false, invoke: window.velmora!.invoke });
    try {
      render(<SettingsPage />);
      expect(screen.getByRole('heading', { name: 'Configuración' })).toBeTruthy();
      expect(screen.getByRole('radio', { name: 'Automático' }).getAttribute('aria-checked')).toBe('true');
      fireEvent.click(screen.getByRole('radio', { name: 'English' }));
      expect(preferences.getState().interfaceLanguage).toBe('en');
      expect(screen.getByRole('heading', { name: 'Settings' })).toBeTruthy();
      expect(screen.getByRole('textbox', { name: 'Your Nickname' })).toBeTruthy();
      expect(screen.getByRole('radio', { name: 'English' }).getAttribute('aria-checked')).toBe('true');
      expect(screen.queryByText('Preferencias Generales')).toBeNull();
      expect(openChatroomsStore.getState().openChatrooms.length).toBeGreaterThan(0);
      fireEvent.click(screen.getByRole('radio', { name: 'Español' }));
      expect(screen.getByRole('heading', { name: 'Configuración' })).toBeTruthy();
      expect(screen.getByText('Preferencias Generales')).toBeTruthy();
    } finally {
      stop();
    }
  });
});
