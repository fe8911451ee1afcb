import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { modalStore } from '../state/modalStore';
import { pictureConsentStore } from '../state/media/pictureConsent';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { resetRoomStores } from '../state/rooms/rooms';
import { ChatroomMessage } from './ChatroomMessage';
import {
  AnnounceMessage,
  JoinMessage,
  PartMessage,
  PrivateMessage,
  PublicMessage,
  ScribbleMessage,
  ServerMessage,
  type MessageItem,
} from './messageItems';
import { PreviewMessage, Topic, UserInfoParser } from '../shared/formatted/compactText';

const C = '\u0003';
const YT = 'https://www.youtube.com/watch?v=dQw4w9WgXcQ';

const msg = (text: string, user = ''): MessageItem => ({ id: 'm1', text, user });

/** Colour of a drawn text run, as the browser reports it. */
function rgb(hex: string): string {
  const n = Number.parseInt(hex.slice(1), 16);
  return `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`;
}

/**
 * The drawn text pieces with their colours. In a message line, neighbouring
 * runs that look alike are drawn as one piece (one style value, or a blank
 * between two colours), styled by class.
 */
function textRuns(container: HTMLElement) {
  return Array.from(container.querySelectorAll<HTMLElement>('[data-run="text"]')).map((el) => ({
    text: el.textContent,
    color: getComputedStyle(el).color,
    background: getComputedStyle(el).backgroundColor,
  }));
}

function setDark(dark: boolean) {
  act(() => preferences.setState({ enableDarkMode: dark }));
}

beforeEach(() => {
  localStorage.clear();
  preferences.setState({ ...defaultPreferences() });
  resetRoomStores();
  chatroomsStore.setState({ chatrooms: [], pinnedChatrooms: [] });
  pictureConsentStore.setState(pictureConsentStore.getInitialState(), true);
});

afterEach(() => cleanup());

describe('message item colours', () => {
  it.each([
    ['light', 'ana> ', '#2C3E50', '#0000FF', '#F5F5F5'],
    ['dark', 'ana> ', '#F5F5F5', '#70E0E0', '#020618'],
  ] as const)('a public message in the %s theme: prefix and body', (scheme, prefix, prefixColour, bodyColour, bg) => {
    setDark(scheme === 'dark');
    const { container } = render(<PublicMessage item={msg('hola', 'ana')} />);
    expect(textRuns(container)).toEqual([
      { text: prefix, color: rgb(prefixColour), background: rgb(bg) },
      { text: 'hola', color: rgb(bodyColour), background: rgb(bg) },
    ]);
  });

  it('a public message without sender has no prefix and a blue body', () => {
    const { container } = render(<PublicMessage item={msg('hola')} />);
    expect(textRuns(container)).toEqual([{ text: 'hola', color: rgb('#0000FF'), background: rgb('#F5F5F5') }]);
  });

  it('a private message without sender: #0000FF light, #9090FF dark', () => {
    const { container, rerender } = render(<PrivateMessage item={msg('hola')} />);
    expect(textRuns(container)[0].color).toBe(rgb('#0000FF'));
    setDark(true);
    rerender(<PrivateMessage item={msg('hola')} />);
    expect(textRuns(container)[0].color).toBe(rgb('#9090FF'));
  });

  it.each([
    ['join', JoinMessage, '#008000', '#70C070'],
    ['part', PartMessage, '#FFA500', '#FFB060'],
    ['server', ServerMessage, '#FF0000', '#FF7070'],
    ['announce', AnnounceMessage, '#000000', '#F5F5F5'],
  ])('a %s notice never shows a sender and is drawn in its colour in both themes', (_kind, Item, light, dark) => {
    const item = msg('ana has joined', 'ana');
    const { container } = render(<Item item={item} />);
    expect(textRuns(container).map((r) => [r.text, r.color])).toEqual([['ana has joined', rgb(light)]]);
    cleanup();
    setDark(true);
    const again = render(<Item item={item} />);
    expect(textRuns(again.container).every((r) => r.color === rgb(dark))).toBe(true);
  });

  it('colour codes inside the text change the colour of what follows', () => {
    const { container } = render(<PublicMessage item={msg(`a ${C}04b`)} />);
    expect(textRuns(container).map((r) => [r.text, r.color])).toEqual([
      ['a ', rgb('#0000FF')],
      ['b', rgb('#FF0000')],
    ]);
  });

  it('a change of font size redraws every item in the new size', () => {
    // The line carries the size and family; its runs inherit them rather than each word setting them.
    const { container } = render(<PublicMessage item={msg('hola www.e.org')} />);
    const line = () => getComputedStyle(container.querySelector<HTMLElement>('[data-message-line]')!);
    expect(line().fontSize).toBe('16px');
    expect(line().fontFamily).toContain('Noto Sans');
    act(() => preferences.setState({ fontSize: 21 }));
    expect(line().fontSize).toBe('21px');
    for (const run of Array.from(container.querySelectorAll<HTMLElement>('[data-run]'))) {
      expect(run.getAttribute('style')).toBeNull();
    }
  });

  it('words of one colour are one piece of text, blanks and all, split where the colour changes', () => {
    const { container } = render(<PublicMessage item={msg(`hola   a todos ${C}04y${C}12 bien`, 'ana')} />);
    expect(textRuns(container).map((r) => [r.text, r.color])).toEqual([
      ['ana> ', rgb('#2C3E50')],
      ['hola   a todos ', rgb('#0000FF')],
      // A blank between two colours looks the same in either, so it joins a neighbouring piece.
      ['y ', rgb('#FF0000')],
      ['bien', rgb('#0000FF')],
    ]);
    expect(container.textContent).toBe(`ana> hola   a todos y bien`);
  });
});

describe('message item pieces', () => {
  it('two links: the YouTube one becomes a thumbnail (once asked for), the other a link out', () => {
    const { container } = render(<PublicMessage item={msg(`${YT} https://example.org/x`)} />);
    expect(screen.queryByAltText('youtube thumbnail')).toBeNull();
    expect(container.querySelector('[data-run="picture-placeholder"]')!.textContent).toContain('i.ytimg.com');
    fireEvent.click(screen.getByRole('button', { name: 'Cargar imagen' }));
    const thumb = screen.getByAltText('youtube thumbnail') as HTMLImageElement;
    expect(thumb.src).toBe('https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg');
    expect(thumb.getAttribute('referrerpolicy')).toBe('no-referrer');
    const links = container.querySelectorAll('a');
    expect(links).toHaveLength(1);
    expect(links[0].getAttribute('href')).toBe('https://example.org/x');
    expect(links[0].getAttribute('target')).toBe('_blank');
    expect(links[0].getAttribute('rel')).toBe('noopener noreferrer');
    expect(links[0].getAttribute('referrerpolicy')).toBe('no-referrer');
  });

  it('a video in a room opens the room player; in a private conversation the private one (thumbnail or not)', () => {
    render(<PublicMessage item={msg(YT)} />);
    fireEvent.click(screen.getByRole('button', { name: 'Ver vídeo' }));
    expect(publicChatStore.getState().youtubeVideo).toEqual({ isOpen: true, videoId: 'dQw4w9WgXcQ' });
    expect(privateChatStore.getState().youtubeVideo.isOpen).toBe(false);
    cleanup();
    act(() => preferences.setState({ remotePictures: 'always' }));
    render(<PrivateMessage item={msg(YT)} />);
    fireEvent.click(screen.getByAltText('youtube thumbnail'));
    expect(privateChatStore.getState().youtubeVideo).toEqual({ isOpen: true, videoId: 'dQw4w9WgXcQ' });
  });

  it('a www. link gets http:// in front; a short link with a 10-character id stays a link', () => {
    const { container } = render(<PublicMessage item={msg('www.example.org https://youtu.be/abcdefghij')} />);
    expect(Array.from(container.querySelectorAll('a'), (a) => a.getAttribute('href'))).toEqual([
      'http://www.example.org/',
      'https://youtu.be/abcdefghij',
    ]);
  });

  it('a social-media link has a button that opens the embed viewer', () => {
    render(<PublicMessage item={msg('https://www.tiktok.com/@ana/video/123')} />);
    fireEvent.click(screen.getByRole('button', { name: 'Ver publicación' }));
    expect(modalStore.getState().imageScribbleModal).toEqual({
      data: 'https://www.tiktok.com/@ana/video/123',
      isOpen: true,
      type: 'socialmedia',
    });
  });

  it('emoticons are pictures with the code as alternative text, sized to their box', () => {
    render(<PublicMessage item={msg(':D (hug)')} />);
    // Painted by class: the picture and the box come from rules, fitting (contain) from the emoticon class.
    const classic = getComputedStyle(screen.getByRole('img', { name: ':d' }));
    expect([classic.backgroundImage, classic.width, classic.height]).toEqual(['url("/emoticons/classic/1.gif")', '20px', '20px']);
    const animated = getComputedStyle(screen.getByRole('img', { name: '(hug)' }));
    expect([animated.backgroundImage, animated.width, animated.height]).toEqual(['url("/emoticons/animated/hug.gif")', '45px', '20px']);
  });

  it('a linked picture opens the picture viewer', () => {
    act(() => preferences.setState({ remotePictures: 'always' }));
    render(<PublicMessage item={msg('https://example.org/cat.png')} />);
    const button = screen.getByAltText('image').closest('button')!;
    expect([button.style.width, button.style.height]).toEqual(['100px', '100px']);
    fireEvent.click(button);
    expect(modalStore.getState().imageScribbleModal).toEqual({ data: 'https://example.org/cat.png', isOpen: true, type: 'multimedia' });
  });

  it('a scribble shows the prefix and one 75 px picture; without a nickname only the picture', () => {
    const data = 'data:image/png;base64,iVBORw0KGgo=';
    const { container } = render(<ScribbleMessage item={msg(data, 'ana')} />);
    expect(textRuns(container).map((r) => r.text)).toEqual(['ana> ']);
    const img = screen.getByAltText('image') as HTMLImageElement;
    expect(img.getAttribute('src')).toBe(data);
    expect(img.closest('button')!.style.width).toBe('75px');
    cleanup();
    const bare = render(<ScribbleMessage item={msg(data, '')} />);
    expect(textRuns(bare.container)).toEqual([]);
    expect(bare.container.querySelectorAll('img')).toHaveLength(1);
  });

  it('an empty text draws an empty row', () => {
    const { container } = render(<PublicMessage item={msg('', 'ana')} />);
    const row = container.querySelector('[data-message-line]')!;
    expect(row.childElementCount).toBe(0);
    expect(row.className).toContain('min-h-5');
  });
});

describe('pictures named by an address load only when asked', () => {
  const placeholder = (container: HTMLElement) => container.querySelector<HTMLElement>('[data-run="picture-placeholder"]');
  const pictures = (container: HTMLElement) => Array.from(container.querySelectorAll('img'), (img) => img.getAttribute('src'));

  it.each([
    ['the inline picture form', '|https://pics.example.org/gato.png'],
    ['a picture link', 'mira https://pics.example.org/gato.png'],
  ])('%s: a placeholder naming the host; "Cargar imagen" draws it', (_what, text) => {
    const { container } = render(<PublicMessage item={msg(text, 'ana')} />);
    expect(pictures(container)).toEqual([]);
    expect(placeholder(container)!.dataset.host).toBe('pics.example.org');
    expect(placeholder(container)!.textContent).toContain('pics.example.org');
    fireEvent.click(screen.getByRole('button', { name: 'Cargar imagen' }));
    expect(pictures(container)).toEqual(['https://pics.example.org/gato.png']);
    expect(placeholder(container)).toBeNull();
  });

  it('"Siempre desde este sitio" keeps the host in the preferences and draws its pictures', () => {
    const { container } = render(
      <>
        <PublicMessage item={msg('|https://pics.example.org/uno.png', 'ana')} />
        <PublicMessage item={msg('|https://pics.example.org/dos.png', 'beto')} />
        <PublicMessage item={msg('|https://otro.example.net/tres.png', 'carla')} />
      </>,
    );
    fireEvent.click(screen.getAllByRole('button', { name: 'Siempre desde este sitio' })[0]);
    expect(preferences.getState().remotePictureHosts).toEqual(['pics.example.org']);
    expect(pictures(container)).toEqual(['https://pics.example.org/uno.png', 'https://pics.example.org/dos.png']);
    expect(placeholder(container)!.dataset.host).toBe('otro.example.net');
  });

  it.each([
    ['a loopback address', '|http://127.0.0.1:8080/x.png', '127.0.0.1'],
    ['a private address', '|https://192.168.1.1/x.png', '192.168.1.1'],
    ['a .local name', '|https://nas.local/x.png', 'nas.local'],
  ])('%s is never fetched, not even with "Siempre", and offers no load', (_what, text, host) => {
    act(() => preferences.setState({ remotePictures: 'always' }));
    const { container } = render(<PublicMessage item={msg(text, 'ana')} />);
    expect(pictures(container)).toEqual([]);
    expect(placeholder(container)!.dataset.host).toBe(host);
    expect(placeholder(container)!.textContent).toContain('Dirección local: no se carga');
    expect(screen.queryByRole('button', { name: 'Cargar imagen' })).toBeNull();
  });

  it('"Nunca" names the host without offering to load; a picture carried in the line still shows', () => {
    act(() => preferences.setState({ remotePictures: 'never' }));
    const data = 'data:image/png;base64,iVBORw0KGgo=';
    const { container } = render(
      <>
        <PublicMessage item={msg('|https://pics.example.org/gato.png', 'ana')} />
        <ScribbleMessage item={msg(data, 'beto')} />
      </>,
    );
    expect(pictures(container)).toEqual([data]);
    expect(placeholder(container)!.textContent).toContain('Imagen no cargada');
    expect(screen.queryByRole('button', { name: 'Cargar imagen' })).toBeNull();
  });
});

describe('advertised rooms', () => {
  const advert = (address: string) => `Join us: Chatroom: [Sala](${address},5000) now`;

  it('a server text with a room at an IPv4 address shows only the save entry, which saves it', () => {
    const { container } = render(<ServerMessage item={msg(advert('10.0.0.1'))} />);
    expect(container.textContent).toBe('Sala');
    const save = screen.getByRole('button', { name: 'Guardar sala' });
    expect(save.getAttribute('title')).toBe('Guardar sala');
    expect(save.style.color).toBe(rgb('#43A047'));
    fireEvent.click(save);
    const [saved] = chatroomsStore.getState().chatrooms;
    expect(saved).toMatchObject({ id: '10.0.0.1:5000', name: 'Sala', ip: '10.0.0.1', port: 5000, users: 0, server: '10.0.0.1:5000' });
    expect(Number.isNaN(Date.parse(saved.lastUpdate))).toBe(false);
    // saving again adds no second record
    fireEvent.click(save);
    expect(chatroomsStore.getState().chatrooms).toHaveLength(1);
  });

  it('saving a room the directory found already keeps the found record: one card per room', () => {
    const found = {
      id: '10.0.0.1:5000',
      name: 'Encontrada',
      ip: '10.0.0.1',
      port: 5000,
      topic: 'tema',
      users: 12,
      lastUpdate: '2024-01-01T00:00:00.000Z',
      server: 'sb0t 5.43.5',
    };
    chatroomsStore.getState().addChatroom(found);
    render(<ServerMessage item={msg(advert('10.0.0.1'))} />);
    fireEvent.click(screen.getByRole('button', { name: 'Guardar sala' }));
    expect(chatroomsStore.getState().chatrooms).toEqual([found]);
  });

  it('with the address 10.0.0.256 the whole text is drawn in the server colour', () => {
    const { container } = render(<ServerMessage item={msg(advert('10.0.0.256'))} />);
    expect(screen.queryByRole('button', { name: 'Guardar sala' })).toBeNull();
    expect(
      textRuns(container)
        .map((r) => r.text)
        .join(''),
    ).toBe(advert('10.0.0.256'));
    expect(textRuns(container).every((r) => r.color === rgb('#FF0000'))).toBe(true);
  });

  it('announce texts advertise rooms too; the name is shown without control characters', () => {
    setDark(true);
    render(<AnnounceMessage item={msg(`Chatroom: [${C}04Sala](1.2.3.4,80)`)} />);
    const name = screen.getByText('Sala');
    expect(name.style.color).toBe(rgb('#E0E0E0'));
    expect(screen.getByRole('button', { name: 'Guardar sala' }).style.color).toBe(rgb('#58D68D'));
  });

  it('ChatroomMessage draws the name at the preference font size', () => {
    act(() => preferences.setState({ fontSize: 19 }));
    render(<ChatroomMessage name="Sala" ip="1.2.3.4" port="80" />);
    expect(screen.getByText('Sala').style.fontSize).toBe('19px');
  });
});

describe('formatted text outside lists', () => {
  it('a preview drops leading blanks, shows text at 14 px on the theme white, and no pictures', () => {
    const { container } = render(<PreviewMessage item={{ text: '   hola https://e.org/a.png', user: '' }} />);
    expect(textRuns(container).map((r) => r.text)).toEqual(['hola ']);
    expect(container.querySelector<HTMLElement>('[data-run="text"]')!.style.fontSize).toBe('14px');
    expect(container.querySelectorAll('img')).toHaveLength(0);
    expect((container.firstElementChild as HTMLElement).style.backgroundColor).toBe(rgb('#F5F5F5'));
  });

  it('a preview with a sender: prefix, then the body in blue; on the theme black in the dark', () => {
    setDark(true);
    const { container } = render(<PreviewMessage item={{ text: 'hola', user: 'ana' }} />);
    expect(textRuns(container).map((r) => [r.text, r.color])).toEqual([
      ['ana> ', rgb('#F5F5F5')],
      ['hola', rgb('#70E0E0')],
    ]);
    expect((container.firstElementChild as HTMLElement).style.backgroundColor).toBe(rgb('#020618'));
  });

  it('a topic is one 20 px row at 16 px, links and emoticons kept, pictures dropped', () => {
    const { container } = render(<Topic text="bienvenidos :) www.e.org https://e.org/a.gif" containerStyle={{ paddingLeft: 3 }} />);
    const row = container.firstElementChild as HTMLElement;
    expect(row.className).toContain('h-5');
    expect(row.className).toContain('flex-nowrap');
    expect(row.style.paddingLeft).toBe('3px');
    expect(container.querySelector<HTMLElement>('[data-run="text"]')!.style.fontSize).toBe('16px');
    expect(screen.getByRole('img', { name: ':)' })).toBeTruthy();
    expect(container.querySelector('a')!.getAttribute('href')).toBe('http://www.e.org/');
    expect(screen.queryByAltText('image')).toBeNull();
  });

  it('a personal message: the given style laid over text and links, emoticons untouched, no pictures', () => {
    const { container } = render(
      <UserInfoParser text={`${C}04hola www.e.org :) https://e.org/a.png`} fg={1} fontSize={9} backgroundColor="transparent" />,
    );
    const runs = container.querySelectorAll<HTMLElement>('[data-run="text"]');
    expect(runs[0].style.fontSize).toBe('9px');
    expect(runs[0].style.color).toBe(rgb('#FF0000'));
    expect(runs[0].style.backgroundColor).toBe('transparent');
    expect(container.querySelector<HTMLElement>('[data-run="link"]')!.style.fontSize).toBe('9px');
    expect(getComputedStyle(screen.getByRole('img', { name: ':)' })).width).toBe('20px');
    expect(screen.queryByAltText('image')).toBeNull();
  });
});

describe('hostile texts', () => {
  it.each([
    '<img src=x onerror="window.__pwned=1">',
    '<script>window.__pwned=1</script>',
    '<a href="javascript:window.__pwned=1">x</a>',
    '"><iframe src=javascript:alert(1)>',
  ])('%s is shown as the characters it is made of', (hostile) => {
    const { container } = render(<PublicMessage item={msg(hostile, '<b>ana</b>')} />);
    expect(container.querySelectorAll('script, iframe, a, b, img')).toHaveLength(0);
    expect(container.querySelectorAll('[data-run="emoji"]').length).toBe((hostile.match(/\(1\)/g) ?? []).length);
    expect(container.textContent).toBe(`<b>ana</b>> ${hostile.replace(/\(1\)/g, '')}`);
    expect((window as unknown as { __pwned?: number }).__pwned).toBeUndefined();
  });

  it('a "|" picture with a script or page address draws no picture and opens nothing', () => {
    const { container } = render(<PublicMessage item={msg('|javascript:alert(1)')} />);
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('[data-run="picture-placeholder"]')!.textContent).toContain('Imagen no válida');
    expect(container.querySelector('button')).toBeNull();
  });

  it('links never point anywhere but http and https', () => {
    const { container } = render(<PublicMessage item={msg('www.javascript:alert(1) http://x/"onclick="alert(1) https://e.org/<b>')} />);
    for (const a of Array.from(container.querySelectorAll('a'))) {
      expect(['http:', 'https:']).toContain(new URL(a.href).protocol);
      expect(a.getAttributeNames().sort()).toEqual(['class', 'href', 'referrerpolicy', 'rel', 'target', 'data-run'].sort());
      expect(a.className).toMatch(/^chat-link chat-style-\d+$/);
    }
  });
});
