// What the person can choose about one user wherever the user is shown (the
// card, a row's menu): a friend or not, ignored in every room or not. All on
// our side: nothing goes to the room. A refused addition (a full list, a
// nickname too long to keep) is said in a notice.
import { t } from '../i18n';
import { showToast } from '../notify/toasts';
import {
  attentionStore,
  isFriend,
  isIgnoredAlways,
  MAX_ENTRY_CHARS,
  MAX_FRIENDS,
  MAX_IGNORED,
  useAttention,
  type AddResult,
} from '../state/attention/attentionStore';

/** The notice for an addition the list refused; nothing for one that went in or was there already. */
export function refusalText(result: AddResult, limit: number): string | null {
  switch (result) {
    case 'added':
    case 'present':
      return null;
    case 'tooLong':
      return t('attention.refused.tooLong', { count: MAX_ENTRY_CHARS });
    case 'full':
      return t('attention.refused.full', { count: limit });
    case 'blank':
      return t('attention.refused.blank');
  }
}

function tell(result: AddResult, limit: number): void {
  const text = refusalText(result, limit);
  if (text) showToast({ text, title: t('attention.title'), kind: 'error' });
}

export function toggleFriend(name: string): void {
  const state = attentionStore.getState();
  if (isFriend(state, name)) state.removeFriend(name);
  else tell(state.addFriend(name), MAX_FRIENDS);
}

export function toggleIgnoredAlways(name: string): void {
  const state = attentionStore.getState();
  if (isIgnoredAlways(state, name)) state.unignore(name);
  else tell(state.ignoreAlways(name), MAX_IGNORED);
}

export function useIsFriend(name: string): boolean {
  return useAttention((s) => isFriend(s, name));
}

export function useIsIgnoredAlways(name: string): boolean {
  return useAttention((s) => isIgnoredAlways(s, name));
}
