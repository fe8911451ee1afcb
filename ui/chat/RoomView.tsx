// The room view on "/chats/chatroom": the current room's header, its private
// conversation tabs, the content (the public list or the room's active private
// conversation), the composer at the bottom, the user list beside it (wide)
// or over it (narrow), the user card and the media viewers.
import { useEffect, useRef } from 'react';
import { useLocation } from 'wouter';
import { ROUTES } from '../shared/paths';
import { useWide } from '../shared/useWide';
import { useActiveConversation } from '../state/users/activeConversation';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { usersStore } from '../state/users/usersStore';
import type { Message } from '../state/types';
import { useTheme } from '../theme/useTheme';
import { Composer } from './composer/Composer';
import { focusComposer } from './composer/focusComposer';
import { useRoomSearchKey } from './history/RoomHistoryEntries';
import { useEarlierLines } from './history/useEarlierLines';
import { dragCarriesFiles, takeDroppedPicture } from './composer/offeredPictures';
import { MessageList } from './MessageList';
import { usePacedSelector } from './usePacedSelector';
import { ConversationTabs } from './private/ConversationTabs';
import { ConversationView } from './private/ConversationView';
import { RoomHeader } from './RoomHeader';
import { UserDetailDialog } from './users/UserDetailDialog';
import { AdminDialogs } from './admin/AdminDialogs';
import { UserPanel, UserSidebar } from './users/UserList';
import { EmbedViewer, ImageViewer, PrivateYoutubePlayer, PublicYoutubePlayer } from './viewers';

const EMPTY: readonly Message[] = Object.freeze([]);

/** With no current room there is nothing to show: back to the joined rooms, without a history entry to loop on. */
function useNoRoomGuard(currentId: string | null): void {
  const [, navigate] = useLocation();
  const ready = openChatroomsStore((s) => s.storeIsReady);
  useEffect(() => {
    if (ready && currentId === null) navigate(ROUTES.chats, { replace: true });
  }, [ready, currentId, navigate]);
}

function PublicLines({ id, wide }: { id: string; wide: boolean }) {
  const messages = usePacedSelector(publicChatStore, (s) => s.messages[id]) ?? EMPTY;
  const earlier = useEarlierLines(id, '');
  return <MessageList key={id} messages={messages} wide={wide} place={{ id }} {...earlier} />;
}

/** The narrow user panel belongs to the room it was opened in: another room, or leaving the view, closes it. */
function useUserPanelPerRoom(currentId: string | null): void {
  useEffect(() => () => usersStore.getState().setShowMobileUsers(false), [currentId]);
}

export function RoomView() {
  const { theme } = useTheme();
  const wide = useWide();
  const currentId = openChatroomsStore((s) => s.currentChatroomId);
  const name = openChatroomsStore((s) => s.openChatrooms.find((r) => r.id === s.currentChatroomId)?.name) ?? '';
  const conversation = useActiveConversation();
  const composerSlot = useRef<HTMLDivElement>(null);
  useNoRoomGuard(currentId);
  useRoomSearchKey();
  useUserPanelPerRoom(currentId);
  // Entering a room or a conversation (switching, "Privado", a tab, minimising
  // or closing it) puts the focus where one writes; the control that was
  // pressed is often gone, and the focus would fall to the page.
  const conversationId = conversation?.userId ?? null;
  useEffect(() => {
    focusComposer(composerSlot.current);
  }, [currentId, conversationId]);
  if (currentId === null) return null;
  return (
    <section
      data-testid="chatroom-page"
      data-room-view=""
      className={`relative flex h-full w-full min-w-0 flex-row ${theme.chatBg}`}
      // A picture file dropped anywhere on the room opens "Enviar Imagen".
      onDragOver={(event) => {
        if (dragCarriesFiles(event.dataTransfer)) event.preventDefault();
      }}
      onDrop={(event) => {
        if (takeDroppedPicture(event.dataTransfer)) event.preventDefault();
      }}
    >
      <div data-testid="room-main" className="relative flex min-w-0 flex-1 flex-col">
        <RoomHeader id={currentId} name={name} wide={wide} />
        <ConversationTabs roomId={currentId} activeUserId={conversation?.userId ?? null} />
        <div data-testid="room-content" className="relative flex min-h-0 flex-1 flex-col">
          {conversation ? (
            <ConversationView roomId={currentId} userId={conversation.userId} username={conversation.username} wide={wide} />
          ) : (
            <PublicLines id={currentId} wide={wide} />
          )}
          <PublicYoutubePlayer />
          <PrivateYoutubePlayer />
        </div>
        <div ref={composerSlot} data-testid="composer-slot" className="shrink-0">
          <Composer />
        </div>
        {!wide && <UserPanel roomId={currentId} />}
      </div>
      {wide && <UserSidebar roomId={currentId} />}
      <UserDetailDialog />
      <AdminDialogs />
      <ImageViewer />
      <EmbedViewer />
    </section>
  );
}
