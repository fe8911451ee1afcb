// The picture addresses the person chose "Cargar imagen" for in this run.
// Kept in memory only: the choice was for that picture, not for later runs
// ("Siempre desde este sitio" is the lasting one, in the preferences).
import { create } from '../guardedStores';

/** Enough for every picture of many busy rooms; the oldest choices go first. */
const MAX_LOADED = 2000;

export interface PictureConsentState {
  loaded: ReadonlySet<string>;
  load(src: string): void;
}

export const pictureConsentStore = create<PictureConsentState>()((set, get) => ({
  loaded: new Set<string>(),
  load: (src) => {
    if (get().loaded.has(src)) return;
    const next = new Set(get().loaded);
    next.add(src);
    if (next.size > MAX_LOADED) next.delete(next.values().next().value as string);
    set({ loaded: next });
  },
}));
