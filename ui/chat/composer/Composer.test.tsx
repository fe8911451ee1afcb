// The composer as a person uses it: typing, Enter, the arrows, the panel and
// its buttons, drawn over the real stores.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { preferences } from '../../state/profile/preferences';
import { joinChatroom, leaveChatroom } from '../../state/rooms/rooms';
import { roomStatusStore } from '../../state/rooms/connectionStatus';
import { usersStore } from '../../state/users/usersStore';
import { ChatProvider, useChat, useChatText } from './ChatProvider';
import { ComposerBar } from './Composer';
import { failedMediaStore } from '../../state/media/unsentMedia';
import { gifServiceStore, GIPHY_API_BASE } from './gif/gifService';
import { inputHistoryStore } from './historyStore';
import type { RecorderPlatform } from './recorder';
import { openTestRoom, TEST_ROOM } from './testRoom';

const ROOM = TEST_ROOM;
let sent: string[] = [];

const idlePlatform: RecorderPlatform = {
  canRecord: () => true,
  permission: async () => 'granted',
  openMicrophone: async () => ({ getTracks: () => [] }),
  createRecorder: () => ({
    state: 'recording',
    start() {},
    stop() {},
    pause() {},
    resume() {},
    ondataavailable: null,
    onstop: null,
  }),
  readDataUrl: async () => '',
};

function renderComposer(extra?: ReactNode) {
  return render(
    <ChatProvider recorderPlatform={idlePlatform}>
      <ComposerBar />
      {extra}
    </ChatProvider>,
  );
}

const input = () => screen.getByPlaceholderText('Escribe algo') as HTMLInputElement;
const type = (text: string) => fireEvent.change(input(), { target: { value: text } });
const press = (key: string, init: Partial<KeyboardEventInit> = {}) => fireEvent.keyDown(input(), { key, ...init });
const openPanel = () => fireEvent.click(screen.getByRole('button', { name: 'Más opciones' }));
const button = (name: string) => screen.queryByRole('button', { name });

beforeEach(() => {
  sent = openTestRoom({ enableChatHistory: true });
  gifServiceStore.setState({ apiKey: '', apiBase: GIPHY_API_BASE });
  failedMediaStore.setState({ items: [] });
});

afterEach(() => cleanup());

describe('the two contexts', () => {
  it('say where they belong when used outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const UsesChat = () => (useChat(), null);
    const UsesText = () => (useChatText(), null);
    expect(() => render(<UsesChat />)).toThrow('useChat debe ser usado dentro de un ChatProvider');
    expect(() => render(<UsesText />)).toThrow('useChatText debe ser usado dentro de un ChatProvider');
    vi.restoreAllMocks();
  });

  it('a keystroke redraws the input only, not what reads the rest of the state', () => {
    let panelRenders = 0;
    const Probe = () => {
      useChat();
      panelRenders++;
      return null;
    };
    renderComposer(<Probe />);
    openPanel();
    const before = panelRenders;
    type('h');
    type('ho');
    type('hol');
    expect(panelRenders).toBe(before);
    expect(input().value).toBe('hol');
  });
});

describe('typing and sending', () => {
  it('Enter sends exactly what was typed and empties the input; blanks do nothing', () => {
    renderComposer();
    type('   ');
    press('Enter');
    expect(sent).toEqual([]);
    expect(input().value).toBe('   ');
    type(' w ');
    press('Enter');
    expect(sent).toEqual(['PUBLIC: w ']);
    expect(input().value).toBe('');
    type('otra');
    fireEvent.click(screen.getByRole('button', { name: 'Enviar' }));
    expect(sent).toEqual(['PUBLIC: w ', 'PUBLIC:otra']);
  });

  it('Enter while an input method is composing does not send', () => {
    renderComposer();
    type('にほ');
    press('Enter', { isComposing: true });
    press('Enter', { keyCode: 229 });
    expect(sent).toEqual([]);
    expect(input().value).toBe('にほ');
  });

  it('not connected: the text stays in the input', () => {
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 3 });
    renderComposer();
    type('hola');
    press('Enter');
    expect(sent).toEqual([]);
    expect(input().value).toBe('hola');
  });

  it('the arrows recall sent texts into the input, editable and sent as edited', () => {
    renderComposer();
    for (const t of ['a', 'b', 'c']) {
      type(t);
      press('Enter');
    }
    const seen: string[] = [];
    for (const key of ['ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown']) {
      press(key);
      seen.push(input().value);
    }
    expect(seen).toEqual(['c', 'b', 'c', 'a']);
    type('a!');
    press('Enter');
    expect(sent.at(-1)).toBe('PUBLIC:a!');
    // Sending starts browsing again from the newest.
    press('ArrowUp');
    expect(input().value).toBe('a!');
  });

  it('the input is spell checked while "Corrector ortográfico" is on', () => {
    renderComposer();
    expect(input().getAttribute('spellcheck')).toBe('true');
    act(() => preferences.setState({ enableSpellCheck: false }));
    expect(input().getAttribute('spellcheck')).toBe('false');
  });

  it('with the history switched off there are no arrows and Up does nothing', () => {
    preferences.setState({ enableChatHistory: false });
    inputHistoryStore.getState().setHistory({ id: ROOM, message: 'viejo' });
    renderComposer();
    expect(button('Mensaje anterior')).toBeNull();
    press('ArrowUp');
    expect(input().value).toBe('');
  });
});

describe('the extras panel', () => {
  it('appends colour and style codes at the end of the text and stays open', () => {
    renderComposer();
    type('hola');
    expect(screen.queryByTestId('formatting-preview')).toBeNull();
    openPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Color de texto' }));
    expect(screen.getAllByRole('button', { name: /^#[0-9A-F]{6}$/ })).toHaveLength(46);
    fireEvent.click(screen.getAllByRole('button', { name: '#FFA500' })[0]);
    fireEvent.click(screen.getByRole('button', { name: 'Color de fondo' }));
    fireEvent.click(screen.getByRole('button', { name: '#0000FF' }));
    fireEvent.click(screen.getByRole('button', { name: 'Negrita' }));
    fireEvent.click(screen.getByRole('button', { name: 'Negrita' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cursiva' }));
    fireEvent.click(screen.getByRole('button', { name: 'Subrayado' }));
    expect(input().value).toBe('hola\u000307\u000512\u0006\u0006\u0009\u0007');
    // The codes draw as boxes in the input: a line above shows the text as the room will.
    expect(screen.getByTestId('formatting-preview').textContent).toContain('hola');
    expect(screen.getByTestId('formatting-preview').textContent).not.toMatch(/[\u0003\u0005\u0006\u0007\u0009]/);
    expect(sent).toEqual([]);
    expect(screen.getByTestId('color-swatches').dataset.menu).toBe('bgColors');
  });

  it.each([
    ['from a control inside the panel', () => screen.getByRole('button', { name: 'Color de texto' })],
    ['from the button that opened it', () => screen.getByRole('button', { name: 'Más opciones' })],
  ])('Escape closes it %s, and the focus goes back to its button', (_where, control) => {
    renderComposer();
    openPanel();
    const target = control();
    target.focus();
    fireEvent.keyDown(target, { key: 'Escape' });
    expect(document.getElementById('composer-extras')).toBeNull();
    expect(document.activeElement?.getAttribute('data-testid')).toBe('composer-extras-button');
  });

  it.each([
    ['plain room', { media: false, audios: true, pictures: true, key: 'k', private: false }, ['Enviar GIF']],
    ['media room', { media: true, audios: true, pictures: true, key: 'k', private: false }, ['Enviar GIF', 'Grabar Audio', 'Enviar imagen']],
    ['no GIF key', { media: true, audios: true, pictures: true, key: '', private: false }, ['Grabar Audio', 'Enviar imagen']],
    ['switches off', { media: true, audios: false, pictures: false, key: 'k', private: false }, ['Enviar GIF']],
    ['private conversation', { media: true, audios: true, pictures: true, key: 'k', private: true }, ['Grabar Audio', 'Enviar imagen']],
  ])('%s offers %j', (_name, c, offered) => {
    if (c.media) openChatroomsStore.getState().setSupportsVelmora({ id: ROOM, version: 'II' });
    preferences.setState({ enableAudios: c.audios, enableImagesScribbles: c.pictures });
    gifServiceStore.setState({ apiKey: c.key });
    if (c.private) usersStore.getState().setPrivateChatActive({ id: ROOM, userId: 'b'.repeat(40), username: 'bob' });
    renderComposer();
    openPanel();
    const names = ['Enviar GIF', 'Grabar Audio', 'Enviar imagen'].filter((n) => button(n));
    expect(names).toEqual(offered);
  });

  it('the microphone opens the recorder, which starts and counts', async () => {
    vi.useFakeTimers();
    openChatroomsStore.getState().setSupportsVelmora({ id: ROOM, version: 'II' });
    renderComposer();
    openPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Grabar Audio' }));
    expect(screen.getByTestId('recorder-status').textContent).toBe('Listo para grabar');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Reanudar grabación' }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByTestId('recorder-status').textContent).toBe('Grabando audio...');
    await act(() => vi.advanceTimersByTimeAsync(51_000));
    expect(screen.getByTestId('recorder-time').textContent).toBe('00:51 / 01:00');
    expect(screen.getByTestId('recorder-time').className).toContain('text-red-500');
    fireEvent.click(screen.getByRole('button', { name: 'Pausar grabación' }));
    expect(screen.getByTestId('recorder-status').textContent).toBe('Grabación en pausa...');
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar grabación' }));
    expect(screen.queryByTestId('voice-recorder')).toBeNull();
    vi.useRealTimers();
  });
});

/** A microphone and recorder that hand over one piece when stopped. */
function recordingPlatform(): RecorderPlatform {
  return {
    canRecord: () => true,
    permission: async () => 'granted',
    openMicrophone: async () => ({ getTracks: () => [{ stop() {} }] }),
    createRecorder: () => {
      const recorder = {
        state: 'inactive' as 'inactive' | 'recording' | 'paused',
        ondataavailable: null as ((event: { data: Blob }) => void) | null,
        onstop: null as (() => void) | null,
        start() {
          recorder.state = 'recording';
        },
        stop() {
          recorder.state = 'inactive';
          recorder.ondataavailable?.({ data: new Blob(['voz']) });
          recorder.onstop?.();
        },
        pause() {
          recorder.state = 'paused';
        },
        resume() {
          recorder.state = 'recording';
        },
      };
      return recorder;
    },
    readDataUrl: async () => 'data:audio/mp4;base64,dm96',
  };
}

describe('a recording', () => {
  const OTHER = '127.0.0.1:5001';

  beforeEach(() => {
    vi.useFakeTimers();
    openChatroomsStore.getState().setSupportsVelmora({ id: ROOM, version: 'II' });
    joinChatroom({ id: OTHER, name: 'Otra', ip: '127.0.0.1', port: 5001 });
  });

  afterEach(() => vi.useRealTimers());

  async function startRecording() {
    render(
      <ChatProvider recorderPlatform={recordingPlatform()}>
        <ComposerBar />
      </ChatProvider>,
    );
    openPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Grabar Audio' }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Reanudar grabación' }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByTestId('recorder-status').textContent).toBe('Grabando audio...');
  }

  it('stays in the bar when the extras panel is closed, and can still be sent from there', async () => {
    await startRecording();
    openPanel(); // closes it
    expect(screen.queryByTestId('extras-panel')).toBeNull();
    expect(screen.getAllByTestId('voice-recorder')).toHaveLength(1);
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(screen.getByTestId('recorder-time').textContent).toBe('00:05 / 01:00');
    openPanel();
    // Open again: still one recorder, not a second idle one in the panel.
    expect(screen.getAllByTestId('voice-recorder')).toHaveLength(1);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Enviar audio' }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(sent.map((p) => p.slice(0, p.indexOf(':')))).toEqual(['CUSTOM_DATA_HEAD', 'CUSTOM_DATA_BODY']);
  });

  it('ends without being sent when another room is shown', async () => {
    await startRecording();
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(screen.queryByTestId('voice-recorder')).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(61_000));
    expect(sent).toEqual([]);
  });

  it('ends without being sent when the view closes', async () => {
    await startRecording();
    cleanup();
    await act(() => vi.advanceTimersByTimeAsync(61_000));
    expect(sent).toEqual([]);
  });

  it('a finished clip the room could not take is kept with "Reintentar", in its conversation only', async () => {
    await startRecording();
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 4 });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Enviar audio' }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(sent).toEqual([]);
    expect(screen.getByTestId('failed-media').textContent).toContain('Audio sin enviar');
    // Another room does not show it; back in its room it is there.
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(screen.queryByTestId('failed-media')).toBeNull();
    act(() => openChatroomsStore.getState().setCurrentChatroomId(ROOM));
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 1 });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Reintentar' }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(sent.map((p) => p.slice(0, p.indexOf(':')))).toEqual(['CUSTOM_DATA_HEAD', 'CUSTOM_DATA_BODY']);
    expect(screen.queryByTestId('failed-media')).toBeNull();
  });
});

describe('drafts', () => {
  const OTHER = '127.0.0.1:5001';
  const BOB = { id: ROOM, userId: 'b'.repeat(40), username: 'bob' };

  beforeEach(() => {
    joinChatroom({ id: OTHER, name: 'Otra', ip: '127.0.0.1', port: 5001 });
    roomStatusStore.getState().setRoomStatus({ id: OTHER, status: 1 });
  });

  it('each room and conversation keeps its own half-typed line; Enter sends where it was typed', () => {
    renderComposer();
    type('para la sala');
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    expect(input().value).toBe('');
    type('para la otra');
    act(() => usersStore.getState().setPrivateChatActive({ id: OTHER, userId: BOB.userId, username: 'bob' }));
    // A conversation of another room is not on screen here: still the other room's draft.
    act(() => openChatroomsStore.getState().setCurrentChatroomId(ROOM));
    expect(input().value).toBe('para la sala');
    act(() => usersStore.getState().setPrivateChatActive(BOB));
    expect(input().value).toBe('');
    type('para bob');
    act(() => usersStore.getState().unsetPrivateChatActive());
    expect(input().value).toBe('para la sala');
    press('Enter');
    expect(sent).toEqual(['PUBLIC:para la sala']);
    act(() => usersStore.getState().setPrivateChatActive(BOB));
    expect(input().value).toBe('para bob');
  });

  it.each(['/login s3cr3t', '#register mi clave'])('a half-typed %j is no draft: gone on switching away and on closing the view', (line) => {
    renderComposer();
    type(line);
    act(() => openChatroomsStore.getState().setCurrentChatroomId(OTHER));
    act(() => openChatroomsStore.getState().setCurrentChatroomId(ROOM));
    expect(input().value).toBe('');
    type(line);
    cleanup();
    renderComposer();
    expect(input().value).toBe('');
  });

  it('a draft outlives the view, but not its room', () => {
    renderComposer();
    type('guardado');
    cleanup();
    renderComposer();
    expect(input().value).toBe('guardado');
    cleanup();
    leaveChatroom(ROOM);
    joinChatroom({ id: ROOM, name: 'Sala', ip: '127.0.0.1', port: 5000 });
    openChatroomsStore.getState().setCurrentChatroomId(ROOM);
    renderComposer();
    expect(input().value).toBe('');
  });
});
