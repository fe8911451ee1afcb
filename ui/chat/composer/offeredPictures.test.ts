// Pictures pasted or dropped: what is taken, what is asked of the host, and
// what is refused before any dialog opens.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../i18n';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { preferences } from '../../state/profile/preferences';
import {
  fileFromHostPicture,
  firstFileAddress,
  onOfferedPicture,
  picturesOff,
  roomTakesNoPictures,
  takeDroppedPicture,
  takePastedPicture,
} from './offeredPictures';
import { openTestRoom, TEST_ROOM } from './testRoom';

const notified = vi.hoisted(() => [] as string[]);
vi.mock('../../notify/notify', () => ({ notify: async (text: string) => void notified.push(text) }));

const PNG_URL = 'data:image/png;base64,iVBORw0KGgo=';

/** A DataTransfer as the paste or drop event carries it. */
function transfer({ files = [] as File[], text = '', uriList = '' } = {}): DataTransfer {
  const types = [...(files.length ? ['Files'] : []), ...(text ? ['text/plain'] : []), ...(uriList ? ['text/uri-list'] : [])];
  return {
    files: files as unknown as FileList,
    types,
    getData: (type: string) => (type === 'text/plain' ? text : type === 'text/uri-list' ? uriList : ''),
  } as unknown as DataTransfer;
}

let offered: File[];
let stop: () => void;
let invoke: ReturnType<typeof vi.fn>;

beforeEach(() => {
  openTestRoom({}, 'II');
  notified.length = 0;
  offered = [];
  stop = onOfferedPicture((f) => offered.push(f));
  invoke = vi.fn(async () => ({ data_url: PNG_URL, name: 'portapapeles.png' }));
  window.velmora = { invoke, listen: vi.fn(async () => () => {}) } as unknown as typeof window.velmora;
});

afterEach(() => {
  stop();
  delete window.velmora;
  setLanguage('es');
});

describe('pasting', () => {
  it('a picture in the paste is offered as it is; the host is not asked', () => {
    const picture = new File(['x'], 'a.png', { type: 'image/png' });
    expect(takePastedPicture(transfer({ files: [picture] }))).toBe(true);
    expect(offered).toEqual([picture]);
    expect(invoke).not.toHaveBeenCalled();
  });

  it('text is left to the input', () => {
    expect(takePastedPicture(transfer({ text: 'hola' }))).toBe(false);
    expect(invoke).not.toHaveBeenCalled();
  });

  it('a paste with nothing for the page asks the host for the clipboard picture', async () => {
    expect(takePastedPicture(transfer())).toBe(true);
    expect(invoke).toHaveBeenCalledWith('picture_from_clipboard', {});
    await vi.waitFor(() => expect(offered).toHaveLength(1));
    expect([offered[0].name, offered[0].type, offered[0].size]).toEqual(['portapapeles.png', 'image/png', 8]);
  });

  it('no picture on the clipboard: nothing; a refusal from the host is shown', async () => {
    invoke.mockResolvedValueOnce(null);
    takePastedPicture(transfer());
    invoke.mockRejectedValueOnce(new Error('La imagen es demasiado grande (máximo 32 MB).'));
    takePastedPicture(transfer());
    await vi.waitFor(() => expect(notified).toEqual(['La imagen es demasiado grande (máximo 32 MB).']));
    expect(offered).toEqual([]);
  });

  it("the host's refusal is said in the page's words for its kind, in the chosen language", async () => {
    invoke.mockRejectedValueOnce(Object.assign(new Error('Clipboard image unreadable'), { kind: 'clipboard_unreadable' }));
    takePastedPicture(transfer());
    await vi.waitFor(() => expect(notified).toEqual(['No se pudo leer la imagen del portapapeles.']));
    setLanguage('en');
    invoke.mockRejectedValueOnce(Object.assign(new Error('La imagen es demasiado grande (máximo 32 MB).'), { kind: 'picture_too_large' }));
    takeDroppedPicture(transfer({ uriList: 'file:///home/ana/grande.png' }));
    await vi.waitFor(() => expect(notified).toEqual(['No se pudo leer la imagen del portapapeles.', 'The picture is too large (at most 32 MB).']));
    expect(offered).toEqual([]);
  });

  it('in a browser (no host) an empty paste is left alone', () => {
    delete window.velmora;
    expect(takePastedPicture(transfer())).toBe(false);
  });

  it.each([
    ['pictures switched off', () => preferences.setState({ enableImagesScribbles: false }), picturesOff()],
    [
      'a room that takes no pictures',
      () =>
        openChatroomsStore.setState({
          openChatrooms: [{ id: TEST_ROOM, name: 'Sala', ip: '127.0.0.1', port: 5000, supportsvelmora: false, version: null }],
        }),
      roomTakesNoPictures(),
    ],
  ])('%s: refused with the reason, no dialog', (_name, arrange, reason) => {
    arrange();
    takePastedPicture(transfer({ files: [new File(['x'], 'a.png', { type: 'image/png' })] }));
    expect(offered).toEqual([]);
    expect(notified).toEqual([reason]);
  });
});

describe('dropping', () => {
  it('a picture file is offered; other files are not taken', () => {
    const picture = new File(['x'], 'b.jpg', { type: 'image/jpeg' });
    expect(takeDroppedPicture(transfer({ files: [new File(['t'], 'notas.txt', { type: 'text/plain' }), picture] }))).toBe(true);
    expect(offered).toEqual([picture]);
    expect(takeDroppedPicture(transfer({ files: [new File(['t'], 'notas.txt', { type: 'text/plain' })] }))).toBe(false);
  });

  it('a file address is read by the host', async () => {
    expect(takeDroppedPicture(transfer({ uriList: '# de Nautilus\r\nfile:///home/ana/foto%201.png\r\n' }))).toBe(true);
    expect(invoke).toHaveBeenCalledWith('picture_from_file', { uri: 'file:///home/ana/foto%201.png' });
    await vi.waitFor(() => expect(offered).toHaveLength(1));
  });

  it.each([
    ['https://example.org/a.png', null],
    ['file:///tmp/a.png\nfile:///tmp/b.png', 'file:///tmp/a.png'],
    ['#solo un comentario', null],
    ['', null],
  ])('first file address of %j is %j', (list, expected) => expect(firstFileAddress(list)).toBe(expected));
});

describe('the host answer', () => {
  it.each([
    [null, null],
    [{ data_url: 'data:image/png;base64,@@@', name: 'x.png' }, null],
    [{ data_url: 'https://example.org/x.png', name: 'x.png' }, null],
  ])('%j gives no file', (answer, expected) => expect(fileFromHostPicture(answer as never)).toBe(expected));
});
