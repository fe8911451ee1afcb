// "Atención": the person's own say over what calls for them. "No molestar",
// "Palabras que te avisan" (added here), the friends and the users ignored in
// every room (added from a user's card or row, removed here).
import { BellOff, EyeOff, Star, Tag, X, type LucideIcon } from 'lucide-react';
import { useId, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { attentionStore, MAX_ENTRY_CHARS, MAX_HIGHLIGHT_WORDS, useAttention } from '../state/attention/attentionStore';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';
import { refusalText } from '../shared/attentionChoices';

function Heading({ icon: Icon, title, description, id }: { icon: LucideIcon; title: string; description: string; id: string }) {
  const { theme, primary, isDark } = useTheme();
  return (
    <div className="flex items-center gap-4">
      <span className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-lg ${isDark ? 'bg-slate-800' : 'bg-gray-100'} ${primary.text}`}>
        <Icon size={18} aria-hidden />
      </span>
      <div className="min-w-0 flex-1">
        <h3 id={id} className={`text-sm font-medium ${theme.textMain}`}>
          {title}
        </h3>
        <p className={`text-xs ${theme.textSec}`}>{description}</p>
      </div>
    </div>
  );
}

/** Entries with a button each that takes them off the list. */
function EntryList({
  testId,
  entries,
  empty,
  removeLabel,
  onRemove,
}: {
  testId: string;
  entries: readonly string[];
  empty: string;
  removeLabel(entry: string): string;
  onRemove(entry: string): void;
}) {
  const { theme } = useTheme();
  if (entries.length === 0) return <p className={`mt-2 pl-14 text-xs italic ${theme.textSec}`}>{empty}</p>;
  return (
    <ul data-testid={testId} className="mt-2 flex flex-wrap gap-2 pl-14">
      {entries.map((entry) => (
        <li
          key={entry}
          className={`flex max-w-full items-center gap-1 rounded-full border py-0.5 pr-1 pl-3 text-sm ${theme.border} ${theme.textMain}`}
        >
          <span className="truncate">{entry}</span>
          <button
            type="button"
            title={removeLabel(entry)}
            aria-label={removeLabel(entry)}
            data-testid={`${testId}-remove`}
            onClick={() => onRemove(entry)}
            className={`flex size-6 shrink-0 cursor-pointer items-center justify-center rounded-full ${theme.textSec} hover:bg-red-500/10 hover:text-red-500`}
          >
            <X size={14} aria-hidden="true" />
          </button>
        </li>
      ))}
    </ul>
  );
}

function DoNotDisturbRow() {
  const { t } = useTranslation();
  const { primary, isDark, theme } = useTheme();
  const on = useAttention((s) => s.doNotDisturb);
  const desktop = useAttention((s) => s.desktopDoNotDisturb);
  const id = useId();
  return (
    <div className="flex items-center gap-4">
      <div className="min-w-0 flex-1">
        <Heading icon={BellOff} id={id} title={t('attention.doNotDisturb')} description={t('attention.doNotDisturbDescription')} />
        {desktop ? <p className={`mt-1 pl-14 text-xs ${theme.textSec}`}>{t('attention.desktopDoNotDisturb')}</p> : null}
      </div>
      <button
        type="button"
        role="switch"
        data-testid="switch-doNotDisturb"
        aria-checked={on}
        aria-labelledby={id}
        onClick={() => attentionStore.getState().setDoNotDisturb(!on)}
        className={`relative h-6 w-11 shrink-0 cursor-pointer rounded-full transition-colors duration-300 ${on ? primary.bg : isDark ? 'bg-slate-700' : 'bg-gray-300'}`}
      >
        <span
          aria-hidden
          className={`absolute top-1 left-1 h-4 w-4 rounded-full bg-white shadow transition-transform duration-300 ${on ? 'translate-x-5' : 'translate-x-0'}`}
        />
      </button>
    </div>
  );
}

function HighlightWords() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const words = useAttention((s) => s.highlightWords);
  const [draft, setDraft] = useState('');
  const [refusal, setRefusal] = useState<string | null>(null);
  const id = useId();
  const add = (event: FormEvent) => {
    event.preventDefault();
    const result = attentionStore.getState().addHighlightWord(draft);
    setRefusal(refusalText(result, MAX_HIGHLIGHT_WORDS) ?? (result === 'present' ? t('attention.refused.present') : null));
    if (result === 'added') setDraft('');
  };
  return (
    <div>
      <Heading icon={Tag} id={id} title={t('attention.highlightWords')} description={t('attention.highlightWordsDescription')} />
      <form onSubmit={add} className="mt-2 flex gap-2 pl-14">
        <input
          data-testid="highlight-word-input"
          aria-labelledby={id}
          value={draft}
          maxLength={MAX_ENTRY_CHARS}
          placeholder={t('attention.newWord')}
          onChange={(e) => {
            setDraft(e.target.value);
            setRefusal(null);
          }}
          className={`min-w-0 flex-1 rounded-lg border bg-transparent px-3 py-1.5 text-sm ${theme.border} ${theme.textMain}`}
        />
        <button
          type="submit"
          data-testid="highlight-word-add"
          className={`cursor-pointer rounded-lg px-3 py-1.5 text-sm font-semibold text-white ${primary.bg}`}
        >
          {t('attention.add')}
        </button>
      </form>
      {refusal ? (
        <p role="alert" className="mt-1 pl-14 text-xs text-red-500">
          {refusal}
        </p>
      ) : null}
      <EntryList
        testId="highlight-words"
        entries={words}
        empty={t('attention.noWords')}
        removeLabel={(word) => t('attention.remove', { name: word })}
        onRemove={(word) => attentionStore.getState().removeHighlightWord(word)}
      />
    </div>
  );
}

function Friends() {
  const { t } = useTranslation();
  const friends = useAttention((s) => s.friends);
  const id = useId();
  return (
    <div>
      <Heading icon={Star} id={id} title={t('attention.friends')} description={t('attention.friendsDescription')} />
      <EntryList
        testId="friends-list"
        entries={friends}
        empty={t('attention.noFriends')}
        removeLabel={(name) => `${t('attention.removeFriend')}: ${name}`}
        onRemove={(name) => attentionStore.getState().removeFriend(name)}
      />
    </div>
  );
}

function IgnoredUsers() {
  const { t } = useTranslation();
  const ignored = useAttention((s) => s.ignored);
  const id = useId();
  return (
    <div>
      <Heading icon={EyeOff} id={id} title={t('attention.ignoredUsers')} description={t('attention.ignoredUsersDescription')} />
      <EntryList
        testId="ignored-users"
        entries={ignored}
        empty={t('attention.noIgnored')}
        removeLabel={(name) => t('attention.unignoreName', { name })}
        onRemove={(name) => attentionStore.getState().unignore(name)}
      />
    </div>
  );
}

export function AttentionCard() {
  const { t } = useTranslation();
  return (
    <Card title={t('attention.title')} testId="attention-card">
      <div className="space-y-6">
        <DoNotDisturbRow />
        <HighlightWords />
        <Friends />
        <IgnoredUsers />
      </div>
    </Card>
  );
}
