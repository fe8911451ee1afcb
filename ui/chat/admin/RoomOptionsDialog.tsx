// "Opciones de la sala": the room's own password, kept by the host's secret
// store (never in the page's storage), sent by the session after each login.
// The field never shows a saved password: it only says whether one is kept.
import { KeyRound } from 'lucide-react';
import { useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DialogHeader } from '../../shared/DialogHeader';
import { ModalOverlay } from '../../shared/ModalOverlay';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { roomPasswords, type PasswordKeeping } from '../../session/roomPasswords';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { roomIdOf } from '../../state/rooms/roomIdentity';
import { useTheme } from '../../theme/useTheme';

type Kept = PasswordKeeping | 'saved' | 'none' | null;

export function RoomOptionsDialog({ roomId, onClose }: { roomId: string; onClose(): void }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const card = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const fieldId = useId();
  const room = openChatroomsStore((s) => s.openChatrooms.find((r) => r.id === roomId));
  const identity = room ? roomIdOf(room.ip, room.port) : roomId;
  const [password, setPassword] = useState('');
  const [kept, setKept] = useState<Kept>(null);
  const [error, setError] = useState('');
  useDialogFocus(card, onClose);
  useEffect(() => {
    let live = true;
    roomPasswords.saved(identity).then(
      (saved) => live && setKept(saved ? 'saved' : 'none'),
      () => live && setKept('none'),
    );
    return () => {
      live = false;
    };
  }, [identity]);

  const save = async () => {
    if (password === '') return;
    try {
      setKept(await roomPasswords.save(identity, password));
      setPassword('');
      setError('');
    } catch (e) {
      setError(t('admin.options.saveFailed', { reason: e instanceof Error ? e.message : String(e) }));
    }
  };
  const forget = async () => {
    await roomPasswords.forget(identity).catch(() => {});
    setKept('none');
  };
  // Only a save says where it went; a password found when the dialog opens is just "saved".
  const STATUS = {
    saved: 'admin.options.saved',
    keyring: 'admin.options.savedKeyring',
    session: 'admin.options.savedSession',
    none: 'admin.options.none',
  } as const;
  const status = kept === null ? '' : t(STATUS[kept]);
  const button = `rounded-lg px-4 py-2 text-sm font-semibold`;
  return (
    <ModalOverlay testId="room-options-overlay" onClose={onClose}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="room-options"
        className={`w-full max-w-md rounded-2xl border p-6 shadow-2xl ${theme.modalBg}`}
      >
        <DialogHeader titleId={titleId} title={t('admin.options.title')} icon={KeyRound} onClose={onClose} />
        <form
          onSubmit={(e) => {
            e.preventDefault();
            void save();
          }}
        >
          <label htmlFor={fieldId} className={`mb-1 block text-sm font-medium ${theme.textMain}`}>
            {t('admin.options.password')}
          </label>
          <input
            id={fieldId}
            data-testid="room-password"
            type="password"
            autoComplete="off"
            maxLength={200}
            value={password}
            onChange={(e) => setPassword(e.target.value.replace(/[\r\n]/g, ''))}
            className={`w-full rounded-lg border px-3 py-2 text-sm ${theme.border} ${theme.textMain} bg-transparent`}
          />
          <p className={`mt-2 text-xs ${theme.textSec}`}>{t('admin.options.hint')}</p>
          <p data-testid="room-password-status" role="status" className={`mt-2 text-sm ${theme.textSec}`}>
            {status}
          </p>
          {error ? (
            <p role="alert" className="mt-2 text-sm text-red-500">
              {error}
            </p>
          ) : null}
          <div className="mt-4 flex justify-end gap-2">
            {kept === 'saved' || kept === 'keyring' || kept === 'session' ? (
              <button
                type="button"
                data-testid="room-password-forget"
                onClick={() => void forget()}
                className={`${button} border ${theme.border} ${theme.textSec} ${theme.itemHover}`}
              >
                {t('admin.options.forget')}
              </button>
            ) : null}
            <button
              type="submit"
              data-testid="room-password-save"
              disabled={password === ''}
              className={`${button} bg-blue-600 text-white disabled:opacity-40`}
            >
              {t('admin.options.save')}
            </button>
          </div>
        </form>
      </div>
    </ModalOverlay>
  );
}
