// The dialog for adding a room by address.
import { useTranslation } from 'react-i18next';
import { useEffect, useId, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { notify } from '../notify/notify';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { useTheme } from '../theme/useTheme';
import { manualRoomRecord, NAME_LIMIT, roomAddedText, TOPIC_LIMIT, type ManualRoomInput } from './manualRoom';
import { useDialogFocus } from '../shared/useDialogFocus';
import { DialogHeader } from '../shared/DialogHeader';
import { ModalOverlay } from '../shared/ModalOverlay';

const EMPTY: ManualRoomInput = { ip: '', port: '', name: '', topic: '' };
/** The address field takes the focus this long after the dialog opens. */
const FOCUS_DELAY_MS = 50;

export function ManualRoomDialog() {
  const { theme, primary } = useTheme();
  const toggleForm = chatroomsStore((s) => s.toggleForm);
  const addChatroom = chatroomsStore((s) => s.addChatroom);
  const [values, setValues] = useState<ManualRoomInput>(EMPTY);
  const [refusal, setRefusal] = useState('');
  const card = useRef<HTMLDivElement>(null);
  const address = useRef<HTMLInputElement>(null);
  const titleId = useId();
  const close = () => toggleForm(false);
  const { t } = useTranslation();
  useDialogFocus(card, close);

  useEffect(() => {
    const timer = setTimeout(() => address.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  const field = (key: keyof ManualRoomInput) => ({
    value: values[key],
    onChange: (e: { target: { value: string } }) => setValues((v) => ({ ...v, [key]: e.target.value })),
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const result = manualRoomRecord(values);
    if (!result.ok) {
      setRefusal(result.error);
      void notify(result.error, { type: 'error' });
      return;
    }
    addChatroom(result.record);
    void notify(roomAddedText(result.record.name), { type: 'success' });
    setValues(EMPTY);
    setRefusal('');
    close();
  };

  const input = `w-full rounded-lg border px-3 py-2 outline-none focus:ring-2 ${theme.inputBg} ${primary.borderFocus} ${primary.ring}`;
  return (
    <ModalOverlay testId="manual-room-overlay" onClose={close}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="manual-room-dialog"
        className={`w-full max-w-md rounded-2xl border p-6 shadow-2xl ${theme.modalBg}`}
      >
        <DialogHeader titleId={titleId} title={t('browser.addManually')} onClose={close} />
        <form onSubmit={submit} className="flex flex-col gap-4">
          <Field label={t('browser.manual.address')} required primaryText={primary.text}>
            <input
              ref={address}
              type="text"
              name="ip"
              required
              placeholder="192.168.1.1"
              autoComplete="off"
              spellCheck={false}
              className={input}
              {...field('ip')}
            />
          </Field>
          <Field label={t('browser.manual.port')} required primaryText={primary.text}>
            <input type="number" name="port" required min={1} max={65535} step={1} placeholder="34567" className={input} {...field('port')} />
          </Field>
          <Field label={t('browser.manual.name')} required primaryText={primary.text}>
            <input
              type="text"
              name="name"
              required
              maxLength={NAME_LIMIT}
              placeholder={t('browser.manual.namePlaceholder')}
              autoComplete="off"
              className={input}
              {...field('name')}
            />
          </Field>
          <Field
            label={t('browser.manual.topic')}
            primaryText={primary.text}
            note={<span className={`text-xs ${theme.textSec}`}>{t('browser.manual.optional')}</span>}
          >
            <input
              type="text"
              name="topic"
              maxLength={TOPIC_LIMIT}
              placeholder={t('browser.manual.topicPlaceholder')}
              autoComplete="off"
              className={input}
              {...field('topic')}
            />
          </Field>
          <p role="alert" data-testid="manual-room-refusal" className="min-h-5 text-sm text-red-500">
            {refusal}
          </p>
          <div className="flex justify-end gap-3">
            <button
              type="button"
              onClick={close}
              className={`cursor-pointer rounded-lg border px-4 py-2 ${theme.border} ${theme.textSec} ${theme.itemHover}`}
            >
              {t('shared.cancel')}
            </button>
            <button type="submit" className={`cursor-pointer rounded-lg px-4 py-2 font-medium text-white ${primary.bg} ${primary.bgHover}`}>
              {t('browser.manual.add')}
            </button>
          </div>
        </form>
      </div>
    </ModalOverlay>
  );
}

function Field({
  label,
  required = false,
  note,
  primaryText,
  children,
}: {
  label: string;
  required?: boolean;
  note?: ReactNode;
  primaryText: string;
  children: ReactNode;
}) {
  const { theme } = useTheme();
  return (
    <label className={`flex flex-col gap-1 text-sm font-medium ${theme.textMain}`}>
      <span>
        {label}
        {required && (
          <span className={`ml-0.5 ${primaryText}`} aria-hidden="true">
            *
          </span>
        )}{' '}
        {note}
      </span>
      {children}
    </label>
  );
}
