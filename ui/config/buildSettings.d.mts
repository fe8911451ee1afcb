// Types of the build-time settings module, for vite.config.ts, vitest.config.ts and tests.

export interface BuildSettings {
  /** Built-in discovery seeds, "a.b.c.d:port", without duplicates. */
  seeds: string[];
  /** The room list's address to fetch; empty: no service. */
  roomListUrl: string;
  /** Giphy key; empty: no GIF search. */
  giphyKey: string;
  /** The public web site, an origin ending in "/"; empty: none. */
  siteUrl: string;
}

export const DEFAULT_SEEDS: readonly string[];
export const ROOM_LIST_PATH: string;
export class BuildSettingError extends Error {}
export function isSeed(text: string): boolean;
export function parseSeeds(text?: string): string[];
export function checkRoomListUrl(text?: string): string;
export function checkGiphyKey(text?: string): string;
export function checkSiteUrl(text?: string): string;
export function buildSettings(values?: { seeds?: string; roomListUrl?: string; giphyKey?: string; siteUrl?: string }): BuildSettings;
export function settingsForInterfaceBuild(env?: Record<string, string | undefined>): BuildSettings;
