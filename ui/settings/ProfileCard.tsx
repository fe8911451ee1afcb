import { useTranslation } from 'react-i18next';
import { ImageIcon, MessageCircle, X } from 'lucide-react';
import { useEffect, useId, useReducer, useRef, useState, type ChangeEvent } from 'react';
import { useImagePicker } from '../shared/useImagePicker';
import { notify } from '../notify/notify';
import { preferences } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';
import { makeMagicAvatar } from './magicAvatar';
import { NicknameDraft } from './nicknameDraft';
import { avatarInitials, changeAvatar, NICKNAME_MAX_LENGTH, PERSONAL_MESSAGE_MAX_LENGTH, removeAvatar, setNickname } from './profile';

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === 'string' ? reader.result : '');
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

function AvatarCircle() {
  const { t } = useTranslation();
  const { isDark } = useTheme();
  const avatar = preferences((s) => s.avatar);
  const username = preferences((s) => s.username);
  return (
    <div
      data-testid="profile-avatar"
      className={`flex h-24 w-24 shrink-0 items-center justify-center overflow-hidden rounded-full border-4 sm:h-20 sm:w-20 ${
        isDark ? 'border-slate-700 bg-slate-800 text-slate-200' : 'border-white bg-gray-100 text-gray-700'
      } shadow-md`}
    >
      {avatar ? (
        <img src={avatar} alt={t('settings.profile.myAvatar')} className="h-full w-full object-cover" />
      ) : (
        <span className="text-2xl font-bold">{avatarInitials(username)}</span>
      )}
    </div>
  );
}

/** The nickname field's draft (nicknameDraft.ts): applied after a pause, on leaving the field, or when the page closes. */
function useNicknameDraft(): { value: string; type(text: string): void; leave(): void } {
  // Redraws when the nickname in force changes (the draft reads it).
  preferences((s) => s.username);
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const [draft] = useState(
    () =>
      new NicknameDraft({
        current: () => preferences.getState().username,
        commit: setNickname,
        setTimer: (callback, ms) => setTimeout(callback, ms),
        clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
      }),
  );
  useEffect(() => () => draft.leave(), [draft]);
  return {
    value: draft.value(),
    type: (text) => {
      draft.type(text);
      redraw();
    },
    leave: () => {
      draft.leave();
      redraw();
    },
  };
}

function NicknameField() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const nickname = useNicknameDraft();
  return (
    <input
      data-testid="nickname-input"
      aria-label={t('settings.profile.nickname')}
      value={nickname.value}
      placeholder={t('settings.profile.nickname')}
      maxLength={NICKNAME_MAX_LENGTH}
      spellCheck={false}
      autoComplete="off"
      onChange={(e) => nickname.type(e.target.value)}
      onBlur={nickname.leave}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && !e.nativeEvent.isComposing) e.currentTarget.blur();
      }}
      className={`w-full border-b-2 border-transparent bg-transparent py-1 text-xl font-bold outline-none transition-colors hover:border-gray-400/50 ${primary.borderFocus} ${theme.textMain}`}
    />
  );
}

function PersonalMessageField() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const personalMessage = preferences((s) => s.personalMessage);
  const setPreference = preferences((s) => s.setPreference);
  return (
    <label className={`mt-1 flex items-center gap-2 ${theme.textSec}`}>
      <MessageCircle size={12} aria-hidden className="shrink-0" />
      <input
        data-testid="personal-message-input"
        aria-label={t('settings.profile.personalMessage')}
        value={personalMessage}
        placeholder={t('settings.profile.personalPlaceholder')}
        maxLength={PERSONAL_MESSAGE_MAX_LENGTH}
        autoComplete="off"
        onChange={(e) => setPreference({ key: 'personalMessage', value: e.target.value })}
        className={`w-full border-b border-transparent bg-transparent py-0.5 text-sm outline-none transition-colors hover:border-gray-400/50 ${primary.borderFocus} ${theme.textSec}`}
      />
    </label>
  );
}

function AvatarButtons() {
  const { t } = useTranslation();
  const { theme, isDark } = useTheme();
  const avatar = preferences((s) => s.avatar);
  const picker = useImagePicker();
  const fileInput = useRef<HTMLInputElement>(null);
  const [drawing, setDrawing] = useState(false);
  const captionId = useId();

  const magic = async () => {
    setDrawing(true);
    try {
      const png = await makeMagicAvatar();
      // A picture that could not be drawn is not sent: the rooms would show a broken one.
      if (png) changeAvatar(png);
      else void notify(t('settings.profile.avatarFailed'), { type: 'error' });
    } finally {
      setDrawing(false);
    }
  };

  const onFile = (event: ChangeEvent<HTMLInputElement>) =>
    picker.handleFileChange(event, (file) => {
      readAsDataUrl(file)
        .then((dataUrl) => changeAvatar(dataUrl))
        .catch((error: unknown) => console.error('[settings] could not read the photo', error))
        // The prepared file lives on as the avatar; the preview address is not needed.
        .finally(() => picker.clearImage());
    });

  const soft = isDark ? 'border border-slate-700 bg-slate-800 text-slate-300 hover:bg-slate-700' : 'bg-gray-100 text-gray-700 hover:bg-gray-200';
  return (
    <div className="mt-4 flex flex-col gap-3">
      <button
        type="button"
        data-testid="magic-avatar"
        onClick={magic}
        disabled={drawing}
        className={`w-fit rounded-xl px-4 py-2 text-sm font-semibold transition-colors disabled:opacity-60 ${
          isDark ? 'bg-purple-500/15 text-purple-300 hover:bg-purple-500/25' : 'bg-purple-100 text-purple-700 hover:bg-purple-200'
        }`}
      >
        {t('settings.profile.magic')}
      </button>
      <div>
        <p id={captionId} className={`mb-2 text-[10px] font-bold uppercase tracking-wider ${theme.textSec}`}>
          {t('settings.profile.ownPhoto')}
        </p>
        <div className="flex flex-wrap gap-2" role="group" aria-labelledby={captionId}>
          <button
            type="button"
            data-testid="upload-photo"
            onClick={() => fileInput.current?.click()}
            disabled={picker.isProcessing}
            className={`flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium transition-colors disabled:opacity-60 ${soft}`}
          >
            <ImageIcon size={14} aria-hidden /> {t('settings.profile.upload')}
          </button>
          {avatar && (
            <button
              type="button"
              data-testid="remove-avatar"
              onClick={removeAvatar}
              className={`flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium transition-colors ${
                isDark ? 'bg-red-500/15 text-red-400 hover:bg-red-500/25' : 'bg-red-50 text-red-600 hover:bg-red-100'
              }`}
            >
              <X size={14} aria-hidden /> {t('settings.profile.remove')}
            </button>
          )}
          <input
            ref={fileInput}
            data-testid="avatar-file"
            type="file"
            accept="image/jpeg,image/png"
            tabIndex={-1}
            aria-hidden
            className="hidden"
            onChange={onFile}
          />
        </div>
      </div>
    </div>
  );
}

export function ProfileCard() {
  return (
    <Card testId="profile-card">
      <div className="flex flex-col items-center gap-6 sm:flex-row sm:items-start">
        <AvatarCircle />
        <div className="w-full min-w-0 flex-1">
          <NicknameField />
          <PersonalMessageField />
          <AvatarButtons />
        </div>
      </div>
    </Card>
  );
}
