// Edits of the "Conexión" card not yet saved: kept while the person visits
// other pages (the rail's "Ajustes" carries a mark meanwhile), never stored,
// since what is in force is only ever what was saved. Held in memory only:
// the password typed with them must not reach local storage.
import { create } from '../state/guardedStores';
import type { ProxyMode, ProxyPreference } from '../state/profile/preferences';
import { usesServer } from '../state/profile/proxyPreference';
import type { ProxyForm } from './proxy';

export interface ConnectionDraft extends ProxyForm {
  mode: ProxyMode;
}

/** What the card shows for the connection in force. */
export function draftOf(stored: ProxyPreference): ConnectionDraft {
  return { mode: stored.mode, host: stored.host, port: stored.port ? String(stored.port) : '', username: stored.username, password: '' };
}

/** Whether `draft` would change what is in force: another way, or another server, user or a password for it. */
export function draftDiffers(draft: ConnectionDraft, stored: ProxyPreference): boolean {
  if (draft.mode !== stored.mode) return true;
  if (!usesServer(draft.mode)) return false;
  const inForce = draftOf(stored);
  return draft.host.trim() !== inForce.host || draft.port.trim() !== inForce.port || draft.username !== inForce.username || draft.password !== '';
}

interface DraftState {
  draft: ConnectionDraft | null;
  /** Keeps `draft` when it differs from what is in force, else forgets it. */
  edit(draft: ConnectionDraft, stored: ProxyPreference): void;
  discard(): void;
}

export const connectionDraftStore = create<DraftState>((set) => ({
  draft: null,
  edit: (draft, stored) => set({ draft: draftDiffers(draft, stored) ? draft : null }),
  discard: () => set({ draft: null }),
}));
