// The settings compiled into the interface when it was built (see
// config/buildSettings.mjs: CMake checks them, vite.config.ts puts them here).
import type { BuildSettings } from '../config/buildSettings.mjs';

declare const __VELMORA_BUILD_SETTINGS__: BuildSettings;

const settings: BuildSettings = __VELMORA_BUILD_SETTINGS__;

/** Discovery seeds every run starts from, "a.b.c.d:port". */
export const builtInSeeds: readonly string[] = Object.freeze([...settings.seeds]);

/** The room-list service's address to fetch (its /api/v1/rooms); empty: no service, no fetch. */
export const roomListUrl: string = settings.roomListUrl;

/** Key for the Giphy GIF search; empty: GIF search is not configured. */
export const giphyKey: string = settings.giphyKey;
