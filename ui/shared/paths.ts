// Routes and the pure helpers of the frame's navigation.

export const ROUTES = Object.freeze({
  home: '/',
  chatrooms: '/chatrooms',
  chats: '/chats',
  chatroom: '/chats/chatroom',
  settings: '/settings',
  search: '/search',
  history: '/history',
});

export type PageId = 'home' | 'chatrooms' | 'chats' | 'chatroom' | 'settings' | 'search' | 'history' | 'notFound';

const PAGES: ReadonlyMap<string, PageId> = new Map([
  [ROUTES.home, 'home'],
  [ROUTES.chatrooms, 'chatrooms'],
  [ROUTES.chats, 'chats'],
  [ROUTES.chatroom, 'chatroom'],
  [ROUTES.settings, 'settings'],
  [ROUTES.search, 'search'],
  [ROUTES.history, 'history'],
]);

/**
 * The path the frame compares: trailing slashes removed (a path of slashes
 * only is "/"). A route's start document ("/index.html", "/chats/index.html")
 * names its folder: the desktop host opens the window on "/index.html".
 */
export function normalizePath(path: string): string {
  let p = path.split(/[?#]/, 1)[0] ?? '';
  if (p.endsWith('/index.html')) p = p.slice(0, -'index.html'.length);
  p = p.replace(/\/+$/, '');
  if (p === '') return '/';
  return p.startsWith('/') ? p : `/${p}`;
}

/** Every path that begins with "/chats/chatroom" counts as the room view for the navigation. */
export function isRoomPath(normalized: string): boolean {
  return normalized.startsWith(ROUTES.chatroom);
}

export function pageFor(normalized: string): PageId {
  return PAGES.get(normalized) ?? 'notFound';
}
