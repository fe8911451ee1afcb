// Which GIF search service the picker talks to. The key comes from the build
// (empty by default: no GIF button, no request ever). Browser and desktop
// tests point the picker at a fake service on loopback through the
// automation hooks; nothing else changes it.
import { create } from '../../../state/guardedStores';
import { useShallow } from 'zustand/react/shallow';
import { giphyKey } from '../../../shared/buildSettings';

export const GIPHY_API_BASE = 'https://api.giphy.com/v1';

export interface GifServiceConfig {
  apiKey: string;
  apiBase: string;
}

export const gifServiceStore = create<GifServiceConfig>()(() => ({ apiKey: giphyKey, apiBase: GIPHY_API_BASE }));

export function useGifService(): GifServiceConfig {
  return gifServiceStore(useShallow((s) => ({ apiKey: s.apiKey, apiBase: s.apiBase })));
}
