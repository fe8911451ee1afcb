// The groups of the room header's menu, top to bottom. A feature that offers
// something for a whole room adds its section here; a section draws nothing
// when it has nothing to offer (no history kept, a level too low).
import { AdminRoomEntries } from '../admin/AdminRoomEntries';
import { RoomHistoryEntries } from '../history/RoomHistoryEntries';
import { RoomAlertEntries } from './RoomAlertEntries';
import type { MenuSection, RoomMenuSectionProps } from './sectionTypes';

export const ROOM_MENU_SECTIONS: readonly MenuSection<RoomMenuSectionProps>[] = [
  { key: 'history', Section: RoomHistoryEntries },
  { key: 'alerts', Section: RoomAlertEntries },
  { key: 'admin', Section: AdminRoomEntries },
];
