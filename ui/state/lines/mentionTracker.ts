// Finds the public lines that mention the own nickname (or one of the
// highlight words) as they arrive and
// counts each one that nobody is looking at (its room's list not on screen,
// or the window without the focus) as an unread mention of its room. The
// alert for it is raised where every alert is (notify/alerts.ts).
import { windowHasFocus } from '../../host/windowFocus';
import { mentionMatcher, type MentionTest } from '../../protocol/mentions';
import { attentionStore as defaultAttentionStore, type AttentionState } from '../attention/attentionStore';
import { lastSeq } from './lineCounts';
import { preferences as defaultPreferences, type PreferencesState } from '../profile/preferences';
import { publicChatStore as defaultPublicStore, type PublicChatState } from './publicChatStore';
import type { Message } from '../types';
import { unreadStore as defaultUnreadStore, type UnreadState } from './unreadMarks';

interface Store<S> {
  getState(): S;
  subscribe(listener: (state: S, previous: S) => void): () => void;
}

export interface MentionTrackerDeps {
  publicChatStore: Store<PublicChatState>;
  preferences: Pick<Store<PreferencesState>, 'getState'>;
  unreadStore: Pick<Store<UnreadState>, 'getState'>;
  attentionStore: Pick<Store<AttentionState>, 'getState'>;
  windowFocused(): boolean;
}

/** Who wrote a line that may mention someone: a public line's sender, or the first word of an emote. */
export function mentionAuthor(line: Message): string | null {
  if (line.type === 'PUBLICMESSAGE') return line.user;
  if (line.type === 'SERVERMESSAGE' && line.emote) return line.text.split(' ', 1)[0];
  return null;
}

/** Whether a line mentions `nickname` (never one of the own lines). */
export function isMention(line: Message, nickname: string, test: MentionTest): boolean {
  const author = mentionAuthor(line);
  if (author === null || author.toLowerCase() === nickname.trim().toLowerCase()) return false;
  const text = line.type === 'SERVERMESSAGE' ? line.text.slice(author.length) : line.text;
  return test(text);
}

export function startMentionTracker(overrides: Partial<MentionTrackerDeps> = {}): () => void {
  const deps: MentionTrackerDeps = {
    publicChatStore: defaultPublicStore,
    preferences: defaultPreferences,
    unreadStore: defaultUnreadStore,
    attentionStore: defaultAttentionStore,
    windowFocused: windowHasFocus,
    ...overrides,
  };
  let nickname = '';
  let words: readonly string[] = [];
  let test: MentionTest = () => false;
  /** Per room, the seq of the newest line already looked at. */
  const scanned = new Map<string, number>();
  for (const [id, list] of Object.entries(deps.publicChatStore.getState().messages)) scanned.set(id, lastSeq(list));

  const onChange = (state: PublicChatState, previous: PublicChatState) => {
    if (state.messages === previous.messages) return;
    const own = deps.preferences.getState().username;
    const highlights = deps.attentionStore.getState().highlightWords;
    if (own !== nickname || highlights !== words) {
      nickname = own;
      words = highlights;
      test = mentionMatcher(own, highlights);
    }
    for (const [id, list] of Object.entries(state.messages)) {
      if (list === previous.messages[id]) continue;
      const from = scanned.get(id) ?? 0;
      const newest = lastSeq(list);
      scanned.set(id, newest);
      // a list that began again (the room was left and joined) counts from its start
      const since = from > newest ? 0 : from;
      let start = list.length;
      while (start > 0 && (list[start - 1].seq ?? 0) > since) start -= 1;
      for (let i = start; i < list.length; i++) {
        if (!isMention(list[i], nickname, test)) continue;
        const viewing = deps.unreadStore.getState().viewing;
        if (viewing?.kind === 'public' && viewing.id === id && deps.windowFocused()) continue;
        deps.unreadStore.getState().addMention({ id, user: mentionAuthor(list[i]) ?? '' });
      }
    }
    for (const id of scanned.keys()) if (!(id in state.messages)) scanned.delete(id);
  };
  return deps.publicChatStore.subscribe(onChange);
}
