import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createChatroomsStore } from '../state/rooms/roomDirectory';
import { resetStorageFailures } from '../state/storage/persistStorage';
import { createPreferencesStore } from '../state/profile/preferences';
import { runStartup } from '../state/startup';
import { failingStorage } from '../tests/failingStorage';
import { installStorageFailureNotice, storageFailureText } from './storageFailure';

beforeEach(() => {
  localStorage.clear();
  resetStorageFailures();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('a failing write is reported once', () => {
  it('through notify, in Spanish, however many writes of however many stores fail', () => {
    const notify = vi.fn(async () => {});
    installStorageFailureNotice(notify);
    const full = failingStorage(() => true);
    const prefs = createPreferencesStore(() => full);
    const rooms = createChatroomsStore(() => full);
    runStartup(prefs)();
    for (let i = 0; i < 5; i++) {
      prefs.getState().toggleDarkMode();
      rooms.getState().togglePinnedChatroom(`r:${i}`);
    }
    expect(notify).toHaveBeenCalledTimes(1);
    expect(notify).toHaveBeenCalledWith(storageFailureText(), { type: 'error' });
    expect(storageFailureText()).toMatch(/^No se pudieron guardar/);
  });

  it('a failure before the notice was installed is reported when it is installed', () => {
    const full = failingStorage(() => true);
    createChatroomsStore(() => full)
      .getState()
      .togglePinnedChatroom('a:1');
    const notify = vi.fn(async () => {});
    installStorageFailureNotice(notify);
    expect(notify).toHaveBeenCalledTimes(1);
  });

  it('writes that succeed report nothing', () => {
    const notify = vi.fn(async () => {});
    installStorageFailureNotice(notify);
    runStartup(createPreferencesStore())();
    createChatroomsStore().getState().togglePinnedChatroom('a:1');
    expect(notify).not.toHaveBeenCalled();
  });
});
