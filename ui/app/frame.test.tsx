import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Router } from 'wouter';
import { memoryLocation } from 'wouter/memory-location';
import { notFoundDocument, withSocialImage, withVersion } from '../vite.config';
import { app_version_g } from '../state/profile/identity';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { defaultPreferences, defaultProxy, preferences } from '../state/profile/preferences';
import { connectionDraftStore } from '../settings/connectionDraft';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { AppFrame } from './AppFrame';
import { normalizePath } from '../shared/paths';

function setWidth(wide: boolean) {
  window.matchMedia = ((query: string) => ({
    matches: wide && query.includes('min-width: 768px'),
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
}

function showFrame(location: string) {
  const path = normalizePath(location);
  const memory = memoryLocation({ path: location });
  return render(
    <Router hook={memory.hook}>
      <AppFrame path={path}>
        <p>page</p>
      </AppFrame>
    </Router>,
  );
}

const frame = () => screen.getByTestId('app-frame');

beforeEach(() => {
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true });
  setWidth(true);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('navigation by path and width', () => {
  it.each([
    ['/', true, 'none', null],
    ['/', false, 'none', null],
    ['/chatrooms', true, 'main', 'main-rail'],
    ['/chatrooms/', false, 'main', 'bottom-bar'],
    ['/chats/chatroom/', true, 'room', 'room-rail'],
    ['/chats/chatroom', false, 'room', 'room-strip'],
    ['/nowhere/at/all', true, 'main', 'main-rail'],
  ])('%s (wide %s): %s', (location, wide, navigation, testId) => {
    setWidth(wide);
    showFrame(location);
    expect(frame().dataset.navigation).toBe(navigation);
    expect(screen.queryAllByRole('navigation').map((n) => n.dataset.testid)).toEqual(testId ? [testId] : []);
  });

  it('marks exactly the item of the path as current, and none on an unknown path', () => {
    showFrame('/chats');
    expect(screen.getAllByRole('link', { current: 'page' }).map((a) => a.textContent)).toEqual(['Mis Salas']);
    cleanup();
    showFrame('/settings');
    expect(screen.getAllByRole('link', { current: 'page' }).map((a) => a.getAttribute('aria-label'))).toEqual(['Ajustes']);
    cleanup();
    showFrame('/nada');
    expect(screen.queryAllByRole('link', { current: 'page' })).toEqual([]);
  });

  it('calls the narrow /chats item "Salas"', () => {
    setWidth(false);
    showFrame('/chats');
    expect(
      within(screen.getByTestId('bottom-bar'))
        .getAllByRole('link')
        .map((a) => a.textContent),
    ).toEqual(['Explorar', 'Salas', 'Buscar', 'Ajustes']);
  });
});

describe('the frame', () => {
  it.each([
    ['Dancing Script', '"Dancing Script", "Dancing Script Fallback", cursive'],
    ['Wingdings', '"Inter", "Inter Fallback", sans-serif'],
  ])('sets the interface font for %s', (font, stack) => {
    preferences.getState().setPreference({ key: 'appFont', value: font });
    showFrame('/chats');
    expect(frame().style.fontFamily).toBe(stack);
  });

  it('moves the dot on offline and online events, and without the host shows nothing else', () => {
    const errors = vi.spyOn(console, 'error');
    showFrame('/chatrooms');
    const dot = () => screen.getByTestId('connectivity-dot');
    expect([dot().dataset.online, dot().title]).toEqual(['true', 'Online']);
    act(() => void window.dispatchEvent(new Event('offline')));
    expect([dot().dataset.online, dot().title]).toEqual(['false', 'Offline']);
    act(() => void window.dispatchEvent(new Event('online')));
    expect([dot().dataset.online, dot().title]).toEqual(['true', 'Online']);
    expect(errors).not.toHaveBeenCalled();
  });

  it.each([true, false])('marks "Ajustes" while connection edits wait unsaved (wide %s)', (wide) => {
    setWidth(wide);
    showFrame('/chatrooms');
    const settings = () => screen.getByTestId(wide ? 'rail-settings' : 'bar-item-/settings');
    expect(screen.queryByTestId('settings-unsaved-mark')).toBeNull();
    act(() => connectionDraftStore.getState().edit({ mode: 'socks5', host: '127.0.0.1', port: '9050', username: '', password: '' }, defaultProxy));
    expect(within(settings()).getByTestId('settings-unsaved-mark')).toBeTruthy();
    expect(settings().getAttribute('aria-label')).toBe('Ajustes: cambios de conexión sin guardar');
    act(() => connectionDraftStore.getState().discard());
    expect(screen.queryByTestId('settings-unsaved-mark')).toBeNull();
  });

  it('inside the host the dot follows the host network monitor as well as the page events', async () => {
    const handlers: ((payload: unknown) => void)[] = [];
    window.velmora = {
      invoke: <T,>(command: string) => Promise.resolve((command === 'network_state' ? { online: false } : null) as T),
      listen: <T,>(event: string, handler: (payload: T) => void) => {
        if (event === 'network-status') handlers.push(handler as (payload: unknown) => void);
        return Promise.resolve(() => {});
      },
    };
    try {
      showFrame('/chatrooms');
      const dot = () => screen.getByTestId('connectivity-dot');
      await act(async () => {});
      expect([dot().dataset.online, dot().title]).toEqual(['false', 'Offline']);
      act(() => handlers.forEach((h) => h({ online: true })));
      expect(dot().dataset.online).toBe('true');
      act(() => void window.dispatchEvent(new Event('offline')));
      expect(dot().dataset.online).toBe('false');
      act(() => void window.dispatchEvent(new Event('online')));
      act(() => handlers.forEach((h) => h({ online: false })));
      expect(dot().dataset.online).toBe('false');
      act(() => handlers.forEach((h) => h({ online: 'yes' })));
      expect(dot().dataset.online).toBe('false');
    } finally {
      delete window.velmora;
    }
  });

  it('switches the current room at low priority, and a press on the current room changes nothing', async () => {
    vi.useFakeTimers();
    joinChatroom({ id: 'a:1', name: 'Sala Uno', ip: 'a', port: 1 });
    joinChatroom({ id: 'b:2', name: 'Otra Sala Grande', ip: 'b', port: 2 });
    openChatroomsStore.getState().setCurrentChatroomId('a:1');
    showFrame('/chats/chatroom');
    const buttons = screen.getAllByTestId('room-button');
    expect(buttons.map((b) => [b.textContent, b.getAttribute('aria-current')])).toEqual([
      ['SSala Uno', 'true'],
      ['OSGOtra Sala Grande', null],
    ]);
    const changes = vi.fn();
    const stop = openChatroomsStore.subscribe(changes);
    fireEvent.click(buttons[0]);
    await act(async () => void vi.runAllTimers());
    expect(changes).not.toHaveBeenCalled();

    fireEvent.click(buttons[1]);
    expect(openChatroomsStore.getState().currentChatroomId).toBe('a:1'); // not yet: after the press is painted
    await act(async () => void vi.runAllTimers());
    expect(openChatroomsStore.getState().currentChatroomId).toBe('b:2');
    expect(screen.getAllByTestId('room-button')[1].getAttribute('aria-current')).toBe('true');
    stop();
  });
});

describe('page metadata', () => {
  const html = withVersion(readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '../index.html'), 'utf8'));
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const meta = (name: string) => doc.querySelector(`meta[name="${name}"]`)?.getAttribute('content');

  it('carries the fixed entries, with the version of the interface', () => {
    expect(doc.documentElement.lang).toBe('en');
    expect(doc.title).toBe('Velmora');
    expect(meta('viewport')).toBe('width=device-width, initial-scale=1, maximum-scale=1, viewport-fit=cover, user-scalable=no');
    expect(meta('application-name')).toBe('Velmora');
    expect(meta('keywords')).toBe('chat,ares,velmora,salas de chat,web,comunidad,social,ib0t');
    expect(meta('version')).toBe(app_version_g);
    expect(meta('twitter:card')).toBe('summary_large_image');
    expect([meta('twitter:image:width'), meta('twitter:image:height')]).toEqual(['1200', '630']);
    expect(doc.querySelector('link[rel="manifest"]')?.getAttribute('href')).toBe('/manifest.webmanifest');
    const icon = doc.querySelector('link[rel="icon"]');
    expect([icon?.getAttribute('href'), icon?.getAttribute('sizes'), icon?.getAttribute('type')]).toEqual(['/icon.png', '192x192', 'image/png']);
  });

  it.each([
    ['', '/og-image.png'],
    ['https://chat.example.org/', 'https://chat.example.org/og-image.png'],
  ])('with the site address %j the social card shows %j', (siteUrl, image) => {
    const card = new DOMParser().parseFromString(withSocialImage(html, siteUrl), 'text/html');
    expect(card.querySelector('meta[property="og:image"]')?.getAttribute('content')).toBe(image);
    expect(card.querySelector('meta[name="twitter:image"]')?.getAttribute('content')).toBe(image);
  });

  it('names no web address by itself: a site is a build setting', () => {
    expect(html).not.toMatch(/https?:\/\//);
  });

  it('the not-found document adds its title and noindex', () => {
    const nf = new DOMParser().parseFromString(notFoundDocument(html), 'text/html');
    expect(nf.title).toBe('404: This page could not be found.');
    expect(nf.querySelector('meta[name="robots"]')?.getAttribute('content')).toBe('noindex');
    expect(nf.querySelector('meta[name="version"]')?.getAttribute('content')).toBe(app_version_g);
  });
});
