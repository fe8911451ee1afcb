// What a section of the room menu or of a user row's menu is given. Kept apart
// from the section lists so the features that draw sections need not import them.
import type { ComponentType } from 'react';
import type { UserRecord } from '../../state/types';

export interface RoomMenuSectionProps {
  /** The room the menu is about (the room on screen). */
  roomId: string;
}

export interface UserMenuSectionProps {
  roomId: string;
  user: UserRecord;
}

export interface MenuSection<P> {
  key: string;
  Section: ComponentType<P>;
}
