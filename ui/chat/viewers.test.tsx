import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modalStore } from '../state/modalStore';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { resetRoomStores } from '../state/rooms/rooms';
import { HorizontalScroller } from '../shared/HorizontalScroller';
import { PublicMessage } from './messageItems';
import { EmbedViewer, FRAME_PERMISSIONS, ImageViewer, PrivateYoutubePlayer, PublicYoutubePlayer } from './viewers';

function Viewers() {
  return (
    <>
      <ImageViewer />
      <EmbedViewer />
      <div style={{ position: 'relative' }}>
        <PublicYoutubePlayer />
        <PrivateYoutubePlayer />
      </div>
    </>
  );
}

const open = (data: string, type: 'multimedia' | 'socialmedia') =>
  act(() => modalStore.getState().toggleImageScribbleModal({ data, isOpen: true, type }));

beforeEach(() => {
  preferences.setState({ ...defaultPreferences() });
  resetRoomStores();
});
afterEach(() => cleanup());

describe('picture viewer', () => {
  it('pressing a picture in a message opens it; the picture itself does not close it; outside does', () => {
    render(
      <>
        <PublicMessage item={{ id: '1', user: 'ana', text: 'https://example.org/cat.png' }} />
        <Viewers />
      </>,
    );
    expect(screen.queryByAltText('Imagen completa')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Cargar imagen' }));
    fireEvent.click(screen.getByAltText('image'));
    const full = screen.getByAltText('Imagen completa') as HTMLImageElement;
    expect(full.getAttribute('src')).toBe('https://example.org/cat.png');
    fireEvent.click(full);
    expect(screen.queryByAltText('Imagen completa')).not.toBeNull();
    fireEvent.click(screen.getByTestId('viewer-overlay'));
    expect(screen.queryByAltText('Imagen completa')).toBeNull();
    expect(modalStore.getState().imageScribbleModal).toEqual({ data: '', isOpen: false, type: '' });
  });

  it('the close button "Cerrar" closes it', () => {
    render(<Viewers />);
    open('data:image/png;base64,AAAA', 'multimedia');
    fireEvent.click(screen.getByTitle('Cerrar'));
    expect(modalStore.getState().imageScribbleModal.isOpen).toBe(false);
  });

  it('shows nothing for empty data, and a script address gets no source', () => {
    render(<Viewers />);
    open('', 'multimedia');
    expect(screen.queryByAltText('Imagen completa')).toBeNull();
    open('javascript:alert(1)', 'multimedia');
    expect(screen.getByAltText('Imagen completa').hasAttribute('src')).toBe(false);
  });

  it('opening a picture while the embed viewer shows replaces it', () => {
    render(<Viewers />);
    open('https://www.tiktok.com/@ana', 'socialmedia');
    expect(screen.getByText('Abrir TikTok')).toBeTruthy();
    open('https://e.org/a.png', 'multimedia');
    expect(screen.queryByText('Abrir TikTok')).toBeNull();
    expect(screen.getByAltText('Imagen completa')).toBeTruthy();
  });
});

describe('embed viewer', () => {
  it('a TikTok video plays in its frame with exactly the listed permissions, under a loading layer until loaded', () => {
    render(<Viewers />);
    open('https://www.tiktok.com/@ana/video/7234567890', 'socialmedia');
    const frame = screen.getByTitle('TikTok video') as HTMLIFrameElement;
    expect(frame.getAttribute('src')).toBe('https://www.tiktok.com/embed/v2/7234567890');
    expect(frame.getAttribute('allow')).toBe(FRAME_PERMISSIONS);
    expect(frame.hasAttribute('allowfullscreen')).toBe(true);
    expect(frame.getAttribute('sandbox')).not.toContain('allow-top-navigation');
    expect(screen.getByText('Cargando contenido...')).toBeTruthy();
    fireEvent.load(frame);
    expect(screen.queryByText('Cargando contenido...')).toBeNull();
  });

  it.each([
    ['https://www.tiktok.com/@ana', 'Abrir TikTok', 'https://www.tiktok.com/@ana'],
    ['https://www.instagram.com/ana/', 'Abrir Instagram', 'https://www.instagram.com/ana/'],
    ['https://example.org/x', 'Abrir enlace', 'https://example.org/x'],
  ])('%s shows only the button %s', (address, label, href) => {
    render(<Viewers />);
    open(address, 'socialmedia');
    const link = screen.getByText(label);
    expect(link.getAttribute('href')).toBe(href);
    expect(link.getAttribute('target')).toBe('_blank');
    expect(link.getAttribute('rel')).toBe('noopener noreferrer');
    expect(document.querySelector('iframe')).toBeNull();
  });

  it('an Instagram post with a trailing slash is embedded; an unparsable address gets a button without target', () => {
    render(<Viewers />);
    open('https://www.instagram.com/p/Cx_1/', 'socialmedia');
    expect((screen.getByTitle('Instagram post') as HTMLIFrameElement).getAttribute('src')).toBe('https://www.instagram.com/p/Cx_1/embed/captioned');
    open('http://[instagram.com', 'socialmedia');
    expect(screen.getByText('Abrir enlace').hasAttribute('href')).toBe(false);
  });
});

describe('viewers and the keyboard', () => {
  it.each([
    ['the picture viewer', 'data:image/png;base64,AAAA', 'multimedia', 'Imagen completa'],
    ['the embed viewer', 'https://www.tiktok.com/@ana', 'socialmedia', 'Abrir TikTok'],
  ] as const)('%s takes the focus, keeps Tab inside, closes on Escape and gives the focus back', (_, data, type, name) => {
    render(
      <>
        <button type="button">abrir</button>
        <Viewers />
      </>,
    );
    const opener = screen.getByRole('button', { name: 'abrir' });
    opener.focus();
    open(data, type);
    const dialog = screen.getByRole('dialog', { name });
    const close = screen.getByRole('button', { name: 'Cerrar' });
    expect(document.activeElement).toBe(close);
    // Tab from the last control comes back to the first, never to the room behind.
    const inside = [...dialog.querySelectorAll<HTMLElement>('button, a[href]')];
    inside[inside.length - 1].focus();
    fireEvent.keyDown(inside[inside.length - 1], { key: 'Tab' });
    expect(dialog.contains(document.activeElement)).toBe(true);
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(modalStore.getState().imageScribbleModal).toEqual({ data: '', isOpen: false, type: '' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});

describe('floating video players', () => {
  it('a private video while a public one plays shows two players, the private one 72 px from the top', () => {
    render(<Viewers />);
    act(() => publicChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: 'dQw4w9WgXcQ' }));
    act(() => privateChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: 'aaaaaaaaaaa' }));
    const players = screen.getAllByTestId('youtube-player');
    expect(players.map((p) => p.style.top)).toEqual(['16px', '72px']);
    const frames = screen.getAllByTitle('YouTube video player') as HTMLIFrameElement[];
    expect(frames.map((f) => f.getAttribute('src'))).toEqual([
      'https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ?autoplay=1',
      'https://www.youtube-nocookie.com/embed/aaaaaaaaaaa?autoplay=1',
    ]);
    expect(frames[0].getAttribute('allow')).toBe(FRAME_PERMISSIONS);
    expect(screen.getAllByText('Velmora Player')).toHaveLength(2);
  });

  it('another video replaces the id; closing writes the record back to closed on its own store', () => {
    render(<Viewers />);
    act(() => publicChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: 'dQw4w9WgXcQ' }));
    act(() => publicChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: 'bbbbbbbbbbb' }));
    expect(screen.getByTitle('YouTube video player').getAttribute('src')).toContain('/embed/bbbbbbbbbbb?');
    act(() => privateChatStore.getState().toggleYoutubeVideo({ isOpen: true, videoId: 'ccccccccccc' }));
    fireEvent.click(screen.getAllByTitle('Cerrar video')[0]);
    expect(publicChatStore.getState().youtubeVideo).toEqual({ isOpen: false, videoId: '' });
    expect(privateChatStore.getState().youtubeVideo.isOpen).toBe(true);
    expect(screen.getAllByTestId('youtube-player')).toHaveLength(1);
  });
});

describe('horizontal scroller', () => {
  function sized(el: HTMLElement, sizes: { scrollWidth: number; clientWidth: number }) {
    Object.defineProperty(el, 'scrollWidth', { configurable: true, value: sizes.scrollWidth });
    Object.defineProperty(el, 'clientWidth', { configurable: true, value: sizes.clientWidth });
  }

  it('shows each arrow only while there is more to see that way, on scroll and on resize', () => {
    const { container } = render(
      <HorizontalScroller showButtons>
        <span>una línea larga</span>
      </HorizontalScroller>,
    );
    const strip = container.querySelector<HTMLElement>('.overflow-x-auto')!;
    strip.scrollBy = vi.fn();
    expect(screen.queryByLabelText('Desplazar a la izquierda')).toBeNull();
    expect(screen.queryByLabelText('Desplazar a la derecha')).toBeNull();
    sized(strip, { scrollWidth: 500, clientWidth: 200 });
    act(() => void window.dispatchEvent(new Event('resize')));
    expect(screen.queryByLabelText('Desplazar a la izquierda')).toBeNull();
    expect(screen.getByLabelText('Desplazar a la derecha').title).toBe('Desplazar a la derecha');
    fireEvent.click(screen.getByLabelText('Desplazar a la derecha'));
    expect(strip.scrollBy).toHaveBeenCalledWith({ left: 150, behavior: 'smooth' });
    strip.scrollLeft = 150;
    fireEvent.scroll(strip);
    fireEvent.click(screen.getByLabelText('Desplazar a la izquierda'));
    expect(strip.scrollBy).toHaveBeenLastCalledWith({ left: -150, behavior: 'smooth' });
    strip.scrollLeft = 300;
    fireEvent.scroll(strip);
    expect(screen.queryByLabelText('Desplazar a la derecha')).toBeNull();
    expect(screen.getByLabelText('Desplazar a la izquierda')).toBeTruthy();
  });

  it('without showButtons there are no arrows', () => {
    const { container } = render(
      <HorizontalScroller>
        <span>x</span>
      </HorizontalScroller>,
    );
    const strip = container.querySelector<HTMLElement>('.overflow-x-auto')!;
    sized(strip, { scrollWidth: 500, clientWidth: 200 });
    act(() => void window.dispatchEvent(new Event('resize')));
    expect(container.querySelectorAll('button')).toHaveLength(0);
  });
});
