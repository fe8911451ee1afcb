// Whether the room on screen takes the product's media (voice clips, pictures).
import { isProductAware } from '../../protocol/media';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';

export function useRoomSupportsMedia(): boolean {
  return openChatroomsStore((s) => {
    const room = s.openChatrooms.find((r) => r.id === s.currentChatroomId);
    return room ? isProductAware(room) : false;
  });
}
