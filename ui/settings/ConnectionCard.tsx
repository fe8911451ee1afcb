// "Conexión": which way rooms and the web view's own requests take. The
// highlighted way is always the one in force: a way that needs a server, and
// every edit of it, waits as a draft ("Cambios sin guardar") until saved or
// discarded. The choice applies to rooms joined afterwards; joined rooms are
// offered a reconnection. The password never enters the preferences: it goes
// to the host.
import { useId, useState, type FormEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { reconnectJoinedRooms } from '../session/sessionManager';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences, type ProxyMode } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';
import { connectionDraftStore, draftOf, type ConnectionDraft } from './connectionDraft';
import { checkProxyForm, PROXY_MODES, proxyController, readProxyPreference, roomTestUrl, usesServer, type ProxyForm } from './proxy';
import { refusalText } from '../host/refusalTexts';

type Message = { ok: boolean; text: string } | null;

function PasswordState({ username }: { username: string }) {
  const { theme } = useTheme();
  const { applied, passwordKnown, passwordStore } = useStore(proxyController.state);
  const { t } = useTranslation();
  if (!applied || username === '') return null;
  let text = t('settings.connection.password.none');
  if (passwordKnown && passwordStore === 'session') text = t('settings.connection.password.session');
  else if (passwordKnown) text = t('settings.connection.password.keyring');
  return (
    <p data-testid="proxy-password-state" className={`text-xs ${theme.textSec}`}>
      {text}
    </p>
  );
}

/** One field of the proxy form: its visible label above the input it names. */
function LabelledInput({ id, text, labelClass, children }: { id: string; text: string; labelClass: string; children: ReactNode }) {
  return (
    <div>
      <label htmlFor={id} className={labelClass}>
        {text}
      </label>
      {children}
    </div>
  );
}

/** The host refused the stored choice: rooms wait, and the choice can be handed over again. */
function NotApplied() {
  const { theme } = useTheme();
  const { t } = useTranslation();
  const { applied, failed } = useStore(proxyController.state);
  const [retrying, setRetrying] = useState(false);
  if (applied || failed === null) return null;
  const retry = async () => {
    setRetrying(true);
    try {
      await proxyController.apply(readProxyPreference(preferences.getState().proxy));
    } catch {
      // Still refused: this notice stays, with the new reason.
    } finally {
      setRetrying(false);
    }
  };
  return (
    <div role="alert" data-testid="proxy-not-applied" className="mb-4 flex flex-wrap items-center gap-3 text-sm text-red-500">
      <span>
        {t('settings.connection.notApplied')} ({failed})
      </span>
      <button
        type="button"
        data-testid="proxy-retry"
        disabled={retrying}
        onClick={() => void retry()}
        className={`rounded-lg border px-3 py-1 text-sm font-medium ${theme.border} ${theme.textMain} ${theme.itemHover} disabled:opacity-50`}
      >
        {t('settings.connection.retry')}
      </button>
    </div>
  );
}

export function ConnectionCard() {
  const { theme, primary, isDark } = useTheme();
  const { t } = useTranslation();
  const stored = readProxyPreference(preferences((s) => s.proxy));
  const joined = openChatroomsStore((s) => s.openChatrooms.length);
  const draft = connectionDraftStore((s) => s.draft);
  const shown: ConnectionDraft = draft ?? draftOf(stored);
  const { mode } = shown;
  const form: ProxyForm = shown;
  const edit = (next: ConnectionDraft) => connectionDraftStore.getState().edit(next, stored);
  const formId = useId();
  const [message, setMessage] = useState<Message>(null);
  const [offerReconnect, setOfferReconnect] = useState(false);
  const [testing, setTesting] = useState(false);
  const ids = { host: useId(), port: useId(), user: useId(), password: useId() };

  async function commit(next: ProxyMode) {
    const checked = checkProxyForm(next, form);
    if (!checked.ok) {
      setMessage({ ok: false, text: checked.error });
      return;
    }
    preferences.getState().setPreference({ key: 'proxy', value: checked.value });
    // Saved: what the card shows is what is in force again.
    connectionDraftStore.getState().discard();
    try {
      await proxyController.apply(checked.value);
      if (usesServer(next) && form.password !== '') await proxyController.savePassword(form.password);
      setMessage({ ok: true, text: t('settings.connection.saved') });
      setOfferReconnect(openChatroomsStore.getState().openChatrooms.length > 0);
    } catch (error) {
      setMessage({ ok: false, text: refusalText(error) });
    }
  }

  function choose(next: ProxyMode) {
    setMessage(null);
    // A way without a server of its own applies at once; one with a server
    // waits, with every edit of it, for "Guardar conexión".
    if (!usesServer(next)) void commit(next);
    else edit({ ...shown, mode: next });
  }

  function discard() {
    connectionDraftStore.getState().discard();
    setMessage(null);
  }

  async function test() {
    setTesting(true);
    setMessage(null);
    const url = roomTestUrl(openChatroomsStore.getState().openChatrooms, chatroomsStore.getState().chatrooms);
    setMessage(await proxyController.test(url));
    setTesting(false);
  }

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void commit(mode);
  };
  const field = (key: keyof ProxyForm) => ({
    value: form[key],
    onChange: (e: { target: { value: string } }) => edit({ ...shown, [key]: e.target.value }),
  });
  const input = `w-full rounded-lg border px-3 py-2 text-sm outline-none focus:ring-2 ${theme.inputBg} ${primary.borderFocus} ${primary.ring}`;
  const label = `mb-1 block text-xs font-medium ${theme.textSec}`;
  const action = `rounded-lg px-4 py-2 text-sm font-medium transition-colors ${primary.bg} text-white disabled:opacity-50`;
  const secondary = `rounded-lg border px-4 py-2 text-sm font-medium transition-colors ${theme.border} ${theme.textMain} ${theme.itemHover}`;

  return (
    <Card title={t('settings.connection.title')} testId="connection-card">
      <NotApplied />
      <div role="group" aria-label={t('settings.connection.kind')} className="mb-4 grid grid-cols-2 gap-2 sm:grid-cols-4">
        {PROXY_MODES.map((m) => {
          // Lit: the way in force. Outlined: the way being edited, not saved yet.
          const on = stored.mode === m.mode;
          const pending = draft !== null && draft.mode === m.mode && !on;
          return (
            <button
              key={m.mode}
              type="button"
              aria-pressed={on}
              data-pending={pending || undefined}
              data-testid={`proxy-mode-${m.mode}`}
              onClick={() => choose(m.mode)}
              className={`rounded-lg border px-3 py-2 text-sm font-medium transition-colors ${
                on
                  ? `${primary.bg} border-transparent text-white`
                  : pending
                    ? `border-2 border-dashed ${primary.border} ${theme.textMain} ${theme.itemHover}`
                    : `${theme.border} ${theme.textMain} ${theme.itemHover}`
              }`}
            >
              {t(`settings.connection.mode.${m.mode}`)}
              {pending && <span className={`block text-[10px] font-normal ${theme.textSec}`}>{t('settings.connection.notSaved')}</span>}
            </button>
          );
        })}
      </div>
      {mode === 'system' && <p className={`mb-3 text-xs ${theme.textSec}`}>{t('settings.connection.systemNote')}</p>}
      {usesServer(mode) && (
        <form id={formId} onSubmit={submit} className="mb-3 grid grid-cols-1 gap-3 sm:grid-cols-2" data-testid="proxy-form">
          <LabelledInput id={ids.host} text={t('settings.connection.host')} labelClass={label}>
            <input
              id={ids.host}
              data-testid="proxy-host"
              className={input}
              spellCheck={false}
              autoComplete="off"
              placeholder="127.0.0.1"
              {...field('host')}
            />
          </LabelledInput>
          <LabelledInput id={ids.port} text={t('settings.connection.port')} labelClass={label}>
            <input
              id={ids.port}
              data-testid="proxy-port"
              className={input}
              inputMode="numeric"
              autoComplete="off"
              placeholder={mode === 'socks5' ? '9050' : '8080'}
              {...field('port')}
            />
          </LabelledInput>
          <LabelledInput id={ids.user} text={t('settings.connection.user')} labelClass={label}>
            <input
              id={ids.user}
              data-testid="proxy-username"
              className={input}
              spellCheck={false}
              autoComplete="off"
              placeholder={t('settings.connection.optional')}
              {...field('username')}
            />
          </LabelledInput>
          <LabelledInput id={ids.password} text={t('settings.connection.password.label')} labelClass={label}>
            <input
              id={ids.password}
              data-testid="proxy-password"
              type="password"
              className={input}
              autoComplete="new-password"
              placeholder={t('settings.connection.optional')}
              {...field('password')}
            />
          </LabelledInput>
          <div className="sm:col-span-2">
            <PasswordState username={stored.mode === mode ? stored.username : ''} />
          </div>
        </form>
      )}
      {draft && (
        <div
          data-testid="proxy-unsaved"
          className={`mb-3 flex flex-wrap items-center gap-2 rounded-lg border p-3 text-sm ${primary.border} ${theme.textMain}`}
        >
          <span className="flex-1 font-medium">{t('settings.connection.unsaved')}</span>
          <button
            type={usesServer(mode) ? 'submit' : 'button'}
            form={usesServer(mode) ? formId : undefined}
            onClick={usesServer(mode) ? undefined : () => void commit(mode)}
            data-testid="proxy-save"
            className={action}
          >
            {t('settings.connection.save')}
          </button>
          <button type="button" data-testid="proxy-discard" onClick={discard} className={secondary}>
            {t('settings.connection.discard')}
          </button>
        </div>
      )}
      <div className="flex flex-wrap items-center gap-2">
        {!draft && stored.mode !== 'direct' && (
          <button type="button" data-testid="proxy-test" disabled={testing} aria-busy={testing} onClick={() => void test()} className={secondary}>
            {t('settings.connection.test.button')}
          </button>
        )}
      </div>
      {message && (
        <p role="status" data-testid="proxy-message" className={`mt-3 text-sm ${message.ok ? 'text-green-500' : 'text-red-500'}`}>
          {message.text}
        </p>
      )}
      {offerReconnect && joined > 0 && (
        <div
          data-testid="proxy-reconnect-offer"
          className={`mt-3 flex flex-wrap items-center gap-2 rounded-lg p-3 text-sm ${isDark ? 'bg-slate-800' : 'bg-gray-100'} ${theme.textMain}`}
        >
          <span className="flex-1">{t('settings.connection.reconnect.text')}</span>
          <button
            type="button"
            data-testid="proxy-reconnect"
            className={action}
            onClick={() => {
              reconnectJoinedRooms();
              setOfferReconnect(false);
            }}
          >
            {t('settings.connection.reconnect.button')}
          </button>
          <button type="button" className={secondary} onClick={() => setOfferReconnect(false)}>
            {t('settings.connection.reconnect.later')}
          </button>
        </div>
      )}
    </Card>
  );
}
