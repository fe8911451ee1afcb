// The stored connection choice ("Conexión") as every part reads it: which
// modes exist, whether a proxy is set, and a repaired reading of a stored form.
import { defaultProxy, type ProxyMode, type ProxyPreference } from './preferences';

/** The choices in their order on screen; each is named by the catalogue's settings.connection.mode.<mode>. */
export const PROXY_MODES: readonly { mode: ProxyMode }[] = [{ mode: 'direct' }, { mode: 'socks5' }, { mode: 'http' }, { mode: 'system' }];

/** SOCKS5 and HTTP name their own server; the other two do not. */
export function usesServer(mode: ProxyMode): boolean {
  return mode === 'socks5' || mode === 'http';
}

/** Anything but "Directa": connections take a proxy that UDP cannot. */
export function proxyIsSet(p: ProxyPreference): boolean {
  return p.mode !== 'direct';
}

/** The stored choice, whatever an old or damaged form holds. */
export function readProxyPreference(value: unknown): ProxyPreference {
  const v = (typeof value === 'object' && value !== null ? value : {}) as Partial<Record<keyof ProxyPreference, unknown>>;
  const mode = PROXY_MODES.some((m) => m.mode === v.mode) ? (v.mode as ProxyMode) : defaultProxy.mode;
  const port = typeof v.port === 'number' && Number.isInteger(v.port) && v.port >= 0 && v.port <= 65535 ? v.port : 0;
  return {
    mode,
    host: typeof v.host === 'string' ? v.host : '',
    port,
    username: typeof v.username === 'string' ? v.username : '',
  };
}
