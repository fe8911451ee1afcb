// Which component draws each page.
import type { ComponentType } from 'react';
import { HomePage } from './pages/HomePage';
import { NotFoundPage } from './pages/NotFoundPage';
import { ChatsPage } from '../chat/ChatsPage';
import { RoomView } from '../chat/RoomView';
import { RoomBrowserPage } from '../browser/RoomBrowserPage';
import { SettingsPage } from '../settings/SettingsPage';
import { HistoryViewPage } from '../chat/history/HistoryViewPage';
import { SearchPage } from '../chat/history/SearchPage';
import type { PageId } from '../shared/paths';

export const PAGE_COMPONENTS: Readonly<Record<PageId, ComponentType>> = {
  home: HomePage,
  chatrooms: RoomBrowserPage,
  chats: ChatsPage,
  chatroom: RoomView,
  settings: SettingsPage,
  search: SearchPage,
  history: HistoryViewPage,
  notFound: NotFoundPage,
};
