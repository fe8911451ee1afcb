// The buzz alert, the private-message alert, the mention alert and the
// friend-joined notice. They watch stores that the room sessions change, hold
// back repeats for 30 s (per sender, per conversation, per room), vibrate
// where the web view can, and hand the notice itself to `notify`. A mention
// takes the private-message path: its channel, its sound and its switch. What
// each may do in its room (its alert level, do not disturb) is decided by
// `alertDecision`.
import { t } from '../i18n';
import { alertDecision, type AlertDecision, type Arrival } from '../state/attention/alertLevels';
import { attentionStore as defaultAttentionStore, doNotDisturbOn, roomLevelOf, type AttentionState } from '../state/attention/attentionStore';
import { friendJoinStore as defaultFriendJoinStore, type FriendJoinState } from '../state/attention/friendArrivals';
import { modalStore as defaultModalStore, type ModalState } from '../state/modalStore';
import { openChatroomsStore as defaultRoomsStore, type OpenChatroomsState } from '../state/rooms/openChatroomsStore';
import { preferences as defaultPreferences, type PreferencesState } from '../state/profile/preferences';
import { conversationKey, privateChatStore as defaultPrivateStore, type PrivateChatState } from '../state/lines/privateChatStore';
import { unreadStore as defaultUnreadStore, type UnreadState } from '../state/lines/unreadMarks';
import { CHANNEL_BUZZES, CHANNEL_GENERAL, CHANNEL_PRIVATE_MESSAGES } from './channels';
import { notify as defaultNotify, type NotifySettings } from './notify';

export const SUPPRESSION_MS = 30_000;
export const BUZZ_VIBRATION: readonly number[] = Object.freeze([120, 60, 120, 60, 120]);
export const PRIVATE_MESSAGE_VIBRATION: readonly number[] = Object.freeze([100, 50, 100]);

interface Store<S> {
  getState(): S;
  subscribe(listener: (state: S, previous: S) => void): () => void;
}

export interface AlertDeps {
  modalStore: Store<ModalState>;
  privateChatStore: Store<PrivateChatState>;
  openChatroomsStore: Store<OpenChatroomsState>;
  preferences: Store<PreferencesState>;
  unreadStore: Store<UnreadState>;
  attentionStore: Pick<Store<AttentionState>, 'getState'>;
  friendJoinStore: Store<FriendJoinState>;
  notify(text: string, settings: NotifySettings): Promise<void>;
  vibrate(pattern: readonly number[]): void;
}

/** Vibrates where the web view offers it; a desktop web view usually does not. */
export function vibrate(pattern: readonly number[]): void {
  try {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate([...pattern]);
  } catch {
    // no vibration here
  }
}

const defaultDeps: AlertDeps = {
  modalStore: defaultModalStore,
  privateChatStore: defaultPrivateStore,
  openChatroomsStore: defaultRoomsStore,
  preferences: defaultPreferences,
  unreadStore: defaultUnreadStore,
  attentionStore: defaultAttentionStore,
  friendJoinStore: defaultFriendJoinStore,
  notify: defaultNotify,
  vibrate,
};

/**
 * Entries that remove themselves SUPPRESSION_MS after they were added. A
 * held-back repeat does not renew an entry.
 */
class SuppressionMemory {
  private readonly timers = new Map<string, ReturnType<typeof setTimeout>>();

  has(key: string): boolean {
    return this.timers.has(key);
  }

  add(key: string): void {
    if (this.timers.has(key)) return;
    this.timers.set(
      key,
      setTimeout(() => this.timers.delete(key), SUPPRESSION_MS),
    );
  }

  clear(): void {
    for (const timer of this.timers.values()) clearTimeout(timer);
    this.timers.clear();
  }
}

export interface AlertWatchers {
  dispose(): void;
}

/** Starts both watchers; they run until disposed. */
export function startAlertWatchers(overrides: Partial<AlertDeps> = {}): AlertWatchers {
  const deps: AlertDeps = { ...defaultDeps, ...overrides };
  const buzzMemory = new SuppressionMemory();
  const privateMemory = new SuppressionMemory();
  const mentionMemory = new SuppressionMemory();
  const quietly = (promise: Promise<void>) => promise.catch(() => {});

  /** What an arrival in room `id` may do now. */
  const decide = (id: string, arrival: Arrival): AlertDecision => {
    const attention = deps.attentionStore.getState();
    return alertDecision(roomLevelOf(attention, id), arrival, doNotDisturbOn(attention));
  };
  /** The notice, under the decision: nothing without its toast, the toast alone under do not disturb. */
  const announce = (decision: AlertDecision, text: string, settings: NotifySettings) => {
    if (!decision.toast) return;
    quietly(deps.notify(text, decision.sound || decision.desktop ? settings : { ...settings, quiet: true }));
  };
  /** Vibration is a call from outside the page, as a sound is. */
  const shake = (decision: AlertDecision, pattern: readonly number[]) => {
    if (decision.sound || decision.desktop) deps.vibrate(pattern);
  };

  const onBuzz = (counter: number, username: string, id: string) => {
    if (counter === 0 || !username) return;
    if (buzzMemory.has(username)) return;
    const decision = decide(id, 'buzz');
    shake(decision, BUZZ_VIBRATION);
    if (deps.preferences.getState().showNotifications) {
      announce(decision, t('notify.buzzFrom', { name: username }), { title: t('notify.buzzTitle'), channelId: CHANNEL_BUZZES });
    }
    buzzMemory.add(username);
  };

  const stopBuzzes = deps.modalStore.subscribe((state, previous) => {
    if (state.buzzes.counter === previous.buzzes.counter) return;
    onBuzz(state.buzzes.counter, state.buzzes.username, state.buzzes.id ?? '');
  });

  // The private-message alert reacts when the announced conversation changes
  // (room or partner) or when that conversation's unread mark changes.
  let watchedId = '';
  let watchedUserId = '';
  let watchedFlag: boolean | undefined;

  const onPrivateChange = () => {
    const info = deps.modalStore.getState().newPrivateMessageInfo;
    const flags = deps.privateChatStore.getState();
    const key = conversationKey(info.id, info.userId);
    const flag = flags.hasNewMessages[key];
    const moved = info.id !== watchedId || info.userId !== watchedUserId;
    if (!moved && flag === watchedFlag) return;
    watchedId = info.id;
    watchedUserId = info.userId;
    watchedFlag = flag;

    if (!flag || flags.wasNotified[key] || !info.id || !info.userId) return;
    if (privateMemory.has(key)) return;
    const decision = decide(info.id, 'private');
    const room = deps.openChatroomsStore.getState().openChatrooms.find((r) => r.id === info.id);
    if (room && deps.preferences.getState().showNotifications) {
      announce(decision, t('notify.privateFrom', { name: info.username, room: room.name }), {
        title: t('notify.privateTitle'),
        channelId: CHANNEL_PRIVATE_MESSAGES,
      });
    }
    shake(decision, PRIVATE_MESSAGE_VIBRATION);
    privateMemory.add(key);
    deps.privateChatStore.getState().setHasNotified({ id: info.id, userId: info.userId, value: true });
  };

  const stopModal = deps.modalStore.subscribe((state, previous) => {
    if (state.newPrivateMessageInfo !== previous.newPrivateMessageInfo) onPrivateChange();
  });
  const stopPrivate = deps.privateChatStore.subscribe((state, previous) => {
    if (state.hasNewMessages !== previous.hasNewMessages) onPrivateChange();
  });
  // Start from what is there now, as a freshly shown frame would.
  onPrivateChange();

  const stopMentions = deps.unreadStore.subscribe((state, previous) => {
    const mention = state.lastMention;
    if (!mention || mention.serial === previous.lastMention?.serial) return;
    if (mentionMemory.has(mention.id)) return;
    const decision = decide(mention.id, 'mention');
    const room = deps.openChatroomsStore.getState().openChatrooms.find((r) => r.id === mention.id);
    if (room && deps.preferences.getState().showNotifications) {
      announce(decision, t('notify.mentionedBy', { name: mention.user, room: room.name }), {
        title: t('notify.mentionTitle'),
        channelId: CHANNEL_PRIVATE_MESSAGES,
      });
    }
    shake(decision, PRIVATE_MESSAGE_VIBRATION);
    mentionMemory.add(mention.id);
  });

  // The friend-joined notice; its repeats are held back where joins are counted (friendArrivals.ts).
  const stopFriends = deps.friendJoinStore.subscribe((state, previous) => {
    const join = state.lastJoin;
    if (!join || join.serial === previous.lastJoin?.serial) return;
    const room = deps.openChatroomsStore.getState().openChatrooms.find((r) => r.id === join.id);
    if (!room || !deps.preferences.getState().showNotifications) return;
    announce(decide(join.id, 'friend'), t('notify.friendJoined', { name: join.name, room: room.name }), {
      title: t('notify.friendsTitle'),
      channelId: CHANNEL_GENERAL,
    });
  });

  return {
    dispose() {
      stopBuzzes();
      stopModal();
      stopPrivate();
      stopMentions();
      stopFriends();
      buzzMemory.clear();
      privateMemory.clear();
      mentionMemory.clear();
    },
  };
}
