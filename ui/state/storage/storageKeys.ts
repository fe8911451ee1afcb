// Every local-storage key the interface reads or writes, in one place, so that
// no two stores can collide and the start-up clean-up knows what is ours.

export const STORAGE_KEYS = {
  /** The preferences store (nickname, identity, appearance, switches). */
  preferences: 'preferences',
  /** The own picture (a data address), apart from the preferences so their writes stay small. */
  avatar: 'preferences.avatar',
  /** The room directory store (known and pinned rooms). */
  chatrooms: 'chatrooms',
  /** A "preferences" form that could not be read (or had another version), kept before defaults replaced it. */
  preferencesBackup: 'preferences.backup',
  /** The same for the "chatrooms" form. */
  chatroomsBackup: 'chatrooms.backup',
  /** Servers that answered a discovery run before. */
  cachedServers: 'ares:cached_servers',
  /** The joined rooms and the one on screen, joined again at the next start. */
  openRooms: 'open-rooms',
  /** Alert levels per room, highlight words, do-not-disturb, friends, lasting ignores. */
  attention: 'attention',
  /** An "attention" form that could not be read (or had another version). */
  attentionBackup: 'attention.backup',
  /** Set while a start is under way (in a browser; the desktop host keeps its own); left behind, the last start failed. */
  startMarker: 'start-marker',
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

/** Keys that earlier releases stored; removed at every start. */
export const LEGACY_STORAGE_KEYS: readonly string[] = Object.freeze([
  'publicChatStore-messages',
  'privateChatStore-messages',
  'openChatrooms-storage',
  'chat-history',
  'usersStore-users',
]);
