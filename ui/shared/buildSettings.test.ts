import { describe, expect, it } from 'vitest';
import { DEFAULT_SEEDS } from '../config/buildSettings.mjs';
import { builtInSeeds, giphyKey, roomListUrl } from './buildSettings';

// vitest.config.ts compiles in the defaults, whatever the environment says.
describe('the settings compiled into the interface by default', () => {
  it('are the demo rooms on loopback, no room list (nothing fetched) and no GIF search', () => {
    expect(builtInSeeds).toEqual(DEFAULT_SEEDS);
    expect(roomListUrl).toBe('');
    expect(giphyKey).toBe('');
  });
});
