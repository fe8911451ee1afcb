// Typed access to the development room server (tools/room-server) for Vitest
// suites: the real server, started on loopback by the test itself.
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export interface RoomServerOptions {
  host?: string;
  port?: number;
  name?: string;
  topic?: string;
  /** SERVER_INFO version; omitted: the room is not product-aware. */
  version?: string | null;
  redirect?: { address: string; port: number; name?: string } | null;
  redirectCommand?: string;
  /** "login <password>" gives the level. */
  passwords?: Record<string, number> | null;
  /** Names on the ban list from the start. */
  banned?: string[];
}

export interface ServerUser {
  name: string;
  clientName: string;
  personalMessage: string;
  avatar: string;
  level: number;
}

export interface RoomServer {
  url: string;
  port: number;
  room: {
    users: Map<string, ServerUser>;
    sendRaw(name: string, frame: string): boolean;
    notice(text: string): void;
  };
  setRedirect(target: { address: string; port: number; name?: string } | null): void;
  stop(): Promise<void>;
}

interface RoomServerModule {
  startRoomServer(options?: RoomServerOptions): Promise<RoomServer>;
}

const here = path.dirname(fileURLToPath(import.meta.url));
const entry = pathToFileURL(path.resolve(here, '../../tools/room-server/index.mjs')).href;

export async function startRoomServer(options: RoomServerOptions = {}): Promise<RoomServer> {
  const mod = (await import(/* @vite-ignore */ entry)) as RoomServerModule;
  return mod.startRoomServer({ host: '127.0.0.1', ...options });
}

/** Polls until `check` returns a value other than undefined/false, or fails after `timeoutMs`. */
export async function waitFor<T>(what: string, check: () => T | undefined | false, timeoutMs = 10_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = check();
    if (value !== undefined && value !== false) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
