// The desktop's own do-not-disturb, as the host reads it: asked once at
// start, then followed through the host's event. Without the host there is
// none.
import { invoke as hostInvoke, isHost as hostPresent, listen as hostListen, type Invoke, type Listen } from '../host/bridge';
import { attentionStore } from '../state/attention/attentionStore';

export interface DesktopDoNotDisturbDeps {
  isHost(): boolean;
  invoke: Invoke;
  listen: Listen;
  set(on: boolean): void;
}

const defaults: DesktopDoNotDisturbDeps = {
  isHost: hostPresent,
  invoke: hostInvoke,
  listen: hostListen,
  set: (on) => attentionStore.getState().setDesktopDoNotDisturb(on),
};

/** Follows the desktop's do-not-disturb until the returned function is called. */
export function followDesktopDoNotDisturb(overrides: Partial<DesktopDoNotDisturbDeps> = {}): () => void {
  const deps = { ...defaults, ...overrides };
  if (!deps.isHost()) return () => {};
  let stopped = false;
  let heard = false;
  let unlisten: (() => void) | null = null;
  void deps
    .listen('desktop-do-not-disturb', ({ enabled }) => {
      heard = true;
      if (!stopped) deps.set(enabled === true);
    })
    .then((stop) => {
      if (stopped) stop();
      else unlisten = stop;
    });
  deps.invoke('notification:desktop_do_not_disturb').then(
    (on) => {
      // A change heard meanwhile is newer than this answer.
      if (!stopped && !heard) deps.set(on === true);
    },
    () => {},
  );
  return () => {
    stopped = true;
    unlisten?.();
  };
}
