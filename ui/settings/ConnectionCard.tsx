// "Conexión": which way rooms and the web view's own requests take. The
// choice applies to rooms joined afterwards; joined rooms are offered a
// reconnection. The password never enters the preferences: it goes to the host.
import { useId, useState, type FormEvent, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { reconnectJoinedRooms } from '../session/sessionManager';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences, type ProxyMode } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';
import { checkProxyForm, PROXY_MODES, proxyController, readProxyPreference, roomTestUrl, usesServer, type ProxyForm } from './proxy';

type Message = { ok: boolean; text: string } | null;

function PasswordState({ username }: { username: string }) {
  const { theme } = useTheme();
  const { applied, passwordKnown, passwordStore } = useStore(proxyController.state);
  if (!applied || username === '') return null;
  let text = 'Escribe la contraseña del proxy: no hay ninguna guardada para esta sesión';
  if (passwordKnown && passwordStore === 'session') text = 'Contraseña guardada solo hasta que cierres el programa (no hay llavero del escritorio)';
  else if (passwordKnown) text = 'Contraseña guardada en el llavero del escritorio';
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

export function ConnectionCard() {
  const { theme, primary, isDark } = useTheme();
  const stored = readProxyPreference(preferences((s) => s.proxy));
  const joined = openChatroomsStore((s) => s.openChatrooms.length);
  const [mode, setMode] = useState<ProxyMode>(stored.mode);
  const [form, setForm] = useState<ProxyForm>({
    host: stored.host,
    port: stored.port ? String(stored.port) : '',
    username: stored.username,
    password: '',
  });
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
    try {
      await proxyController.apply(checked.value);
      if (usesServer(next) && form.password !== '') {
        await proxyController.savePassword(form.password);
        setForm((f) => ({ ...f, password: '' }));
      }
      setMessage({ ok: true, text: 'Conexión guardada: se usará en las salas que abras a partir de ahora' });
      setOfferReconnect(openChatroomsStore.getState().openChatrooms.length > 0);
    } catch (error) {
      setMessage({ ok: false, text: error instanceof Error ? error.message : String(error) });
    }
  }

  function choose(next: ProxyMode) {
    setMode(next);
    setMessage(null);
    // A server still to be written waits for "Guardar conexión".
    if (!usesServer(next) || checkProxyForm(next, form).ok) void commit(next);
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
    onChange: (e: { target: { value: string } }) => setForm((f) => ({ ...f, [key]: e.target.value })),
  });
  const input = `w-full rounded-lg border px-3 py-2 text-sm outline-none focus:ring-2 ${theme.inputBg} ${primary.borderFocus} ${primary.ring}`;
  const label = `mb-1 block text-xs font-medium ${theme.textSec}`;
  const action = `rounded-lg px-4 py-2 text-sm font-medium transition-colors ${primary.bg} text-white disabled:opacity-50`;
  const secondary = `rounded-lg border px-4 py-2 text-sm font-medium transition-colors ${theme.border} ${theme.textMain} ${theme.itemHover}`;

  return (
    <Card title="Conexión" testId="connection-card">
      <div role="group" aria-label="Tipo de conexión" className="mb-4 grid grid-cols-2 gap-2 sm:grid-cols-4">
        {PROXY_MODES.map((m) => {
          const on = mode === m.mode;
          return (
            <button
              key={m.mode}
              type="button"
              aria-pressed={on}
              data-testid={`proxy-mode-${m.mode}`}
              onClick={() => choose(m.mode)}
              className={`rounded-lg border px-3 py-2 text-sm font-medium transition-colors ${
                on ? `${primary.bg} border-transparent text-white` : `${theme.border} ${theme.textMain} ${theme.itemHover}`
              }`}
            >
              {m.label}
            </button>
          );
        })}
      </div>
      {mode === 'system' && (
        <p className={`mb-3 text-xs ${theme.textSec}`}>Las salas y la vista web siguen la configuración de proxy del escritorio.</p>
      )}
      {usesServer(mode) && (
        <form onSubmit={submit} className="mb-3 grid grid-cols-1 gap-3 sm:grid-cols-2" data-testid="proxy-form">
          <LabelledInput id={ids.host} text="Servidor del proxy" labelClass={label}>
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
          <LabelledInput id={ids.port} text="Puerto del proxy" labelClass={label}>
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
          <LabelledInput id={ids.user} text="Usuario del proxy" labelClass={label}>
            <input
              id={ids.user}
              data-testid="proxy-username"
              className={input}
              spellCheck={false}
              autoComplete="off"
              placeholder="Opcional"
              {...field('username')}
            />
          </LabelledInput>
          <LabelledInput id={ids.password} text="Contraseña del proxy" labelClass={label}>
            <input
              id={ids.password}
              data-testid="proxy-password"
              type="password"
              className={input}
              autoComplete="new-password"
              placeholder="Opcional"
              {...field('password')}
            />
          </LabelledInput>
          <div className="sm:col-span-2">
            <PasswordState username={stored.mode === mode ? stored.username : ''} />
          </div>
          <div className="sm:col-span-2">
            <button type="submit" data-testid="proxy-save" className={action}>
              Guardar conexión
            </button>
          </div>
        </form>
      )}
      <div className="flex flex-wrap items-center gap-2">
        {mode !== 'direct' && (
          <button type="button" data-testid="proxy-test" disabled={testing} aria-busy={testing} onClick={() => void test()} className={secondary}>
            Probar conexión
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
          <span className="flex-1">Las salas abiertas siguen con la conexión anterior.</span>
          <button
            type="button"
            data-testid="proxy-reconnect"
            className={action}
            onClick={() => {
              reconnectJoinedRooms();
              setOfferReconnect(false);
            }}
          >
            Reconectar salas abiertas
          </button>
          <button type="button" className={secondary} onClick={() => setOfferReconnect(false)}>
            Ahora no
          </button>
        </div>
      )}
    </Card>
  );
}
