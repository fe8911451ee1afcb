// The groups of a user row's context menu, top to bottom. A feature that
// offers something about one user of a room adds its section here; a section
// draws nothing when it has nothing to offer.
import { UserAttentionEntries } from '../users/UserAttentionEntries';
import { UserModerationEntries } from '../admin/UserModerationEntries';
import { UserBasicEntries } from '../users/UserBasicEntries';
import type { MenuSection, UserMenuSectionProps } from './sectionTypes';

export const USER_MENU_SECTIONS: readonly MenuSection<UserMenuSectionProps>[] = [
  { key: 'basic', Section: UserBasicEntries },
  { key: 'attention', Section: UserAttentionEntries },
  { key: 'moderation', Section: UserModerationEntries },
];
