// Which component draws each page. The screens of the room browser, the
// joined rooms, the room view and the settings replace their entries here.
import type { ComponentType } from 'react';
import { ComingPage } from './pages/ComingPage';
import { HomePage } from './pages/HomePage';
import { NotFoundPage } from './pages/NotFoundPage';
import { ChatsPage } from '../chat/ChatsPage';
import { RoomView } from '../chat/RoomView';
import { RoomBrowserPage } from '../browser/RoomBrowserPage';
import type { PageId } from './paths';

export const PAGE_COMPONENTS: Readonly<Record<PageId, ComponentType>> = {
  home: HomePage,
  chatrooms: RoomBrowserPage,
  chats: ChatsPage,
  chatroom: RoomView,
  settings: () => <ComingPage title="Ajustes" testId="settings-page" />,
  notFound: NotFoundPage,
};
