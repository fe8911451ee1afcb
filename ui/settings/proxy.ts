// The connection settings ("Conexión"): which way rooms and the web view's
// own requests leave the program. The preferences hold the choice, the
// server and the user; the password goes straight to the host, which keeps
// it in the desktop's secret store (or for this run only). Nothing here
// applies in an ordinary browser, where the browser's own settings rule.
import { t } from '../i18n';
import { createStore } from '../state/guardedStores';
import { invoke as hostInvoke, isHost as hostPresent, type Invoke } from '../host/bridge';
import { defaultProxy, type ProxyMode, type ProxyPreference } from '../state/profile/preferences';
import { usesServer } from '../state/profile/proxyPreference';

export { PROXY_MODES, proxyIsSet, readProxyPreference, usesServer } from '../state/profile/proxyPreference';

export interface ProxyForm {
  host: string;
  port: string;
  username: string;
  password: string;
}

const utf8Length = (s: string) => new TextEncoder().encode(s).length;

/** The form's fields as a preference, or the first thing to fix. */
export function checkProxyForm(mode: ProxyMode, form: ProxyForm): { ok: true; value: ProxyPreference } | { ok: false; error: string } {
  if (!usesServer(mode)) return { ok: true, value: { ...defaultProxy, mode } };
  const host = form.host.trim().replace(/^\[(.*)\]$/, '$1');
  if (host === '') return { ok: false, error: t('settings.connection.errors.noHost') };
  if (/[\s/@?#]/.test(host) || utf8Length(host) > 255) return { ok: false, error: t('settings.connection.errors.badHost') };
  const portText = form.port.trim();
  const port = /^\d{1,5}$/.test(portText) ? Number(portText) : NaN;
  if (!(port >= 1 && port <= 65535)) return { ok: false, error: t('settings.connection.errors.badPort') };
  const username = form.username;
  if (utf8Length(username) > 255 || utf8Length(form.password) > 255) return { ok: false, error: t('settings.connection.errors.tooLong') };
  if (username === '' && form.password !== '') return { ok: false, error: t('settings.connection.errors.noUser') };
  return { ok: true, value: { mode, host, port, username } };
}

/** Where "Probar conexión" tries to go: a joined room first, else a known one. */
export function roomTestUrl(joined: readonly { ip: string; port: number }[], known: readonly { ip: string; port: number }[]): string | null {
  const room = joined[0] ?? known[0];
  if (!room) return null;
  const host = room.ip.includes(':') && !room.ip.startsWith('[') ? `[${room.ip}]` : room.ip;
  return `ws://${host}:${room.port}`;
}

export interface ProxyStatus {
  /** The host has taken a choice of this run (after start-up: rooms may connect). */
  applied: boolean;
  /** Why the host refused the last choice handed to it; null once it took one. */
  failed: string | null;
  /** How many choices the host refused in this run (each refusal counts, the same twice too). */
  refusals: number;
  /** The configured user's password is known to the host in this run. */
  passwordKnown: boolean;
  /** Where the last saved password went. */
  passwordStore: 'keyring' | 'session' | null;
}

export interface ProxyDeps {
  isHost(): boolean;
  invoke: Invoke;
}

export function createProxyController(deps: ProxyDeps) {
  const state = createStore<ProxyStatus>()(() => ({
    applied: false,
    failed: null,
    refusals: 0,
    passwordKnown: false,
    passwordStore: null,
  }));

  /**
   * Hands the choice to the host; rooms joined afterwards take it. Only an
   * answer from the host marks it applied: a refused choice leaves the
   * reason in `failed` (and rejects), so nothing starts on a guess.
   */
  async function apply(p: ProxyPreference): Promise<void> {
    if (!deps.isHost()) {
      state.setState({ applied: true, failed: null });
      return;
    }
    try {
      const answer = await deps.invoke('proxy:configure', {
        mode: p.mode,
        host: p.host,
        port: p.port,
        username: usesServer(p.mode) ? p.username : '',
      });
      state.setState({ applied: true, failed: null, passwordKnown: answer?.passwordKnown === true });
    } catch (error) {
      state.setState((s) => ({ failed: error instanceof Error ? error.message : String(error), refusals: s.refusals + 1 }));
      throw error;
    }
  }

  /** Gives the host the configured user's password ("" forgets it). */
  async function savePassword(password: string): Promise<void> {
    if (!deps.isHost()) return;
    const answer = await deps.invoke('proxy:set_password', { password });
    const stored = answer?.stored === 'keyring' || answer?.stored === 'session' ? answer.stored : null;
    state.setState({ passwordKnown: password !== '', passwordStore: password === '' ? null : stored });
  }

  /** "Probar conexión": the text that says what happened. */
  async function test(url: string | null): Promise<{ ok: boolean; text: string }> {
    if (!deps.isHost()) return { ok: false, text: t('settings.connection.test.desktopOnly') };
    if (url === null) return { ok: false, text: t('settings.connection.test.noRoom') };
    try {
      await deps.invoke('proxy:test', { url });
      return { ok: true, text: t('settings.connection.test.ok', { target: url.replace(/^ws:\/\//, '') }) };
    } catch (error) {
      return { ok: false, text: error instanceof Error ? error.message : String(error) };
    }
  }

  return { state, apply, savePassword, test };
}

export type ProxyController = ReturnType<typeof createProxyController>;

export const proxyController: ProxyController = createProxyController({ isHost: hostPresent, invoke: hostInvoke });
