// Room sessions start only once the host has taken the person's connection
// settings: until then the start gate's connection-settings condition is
// held. While the host refuses them, rooms go on waiting and every joined
// room says why; "Reintentar" in the settings (or a new choice saved there)
// hands them over again, and the first one the host takes opens the gate.
import { t } from '../i18n';
import type { ProxyController } from '../settings/proxy';
import type { ProxyPreference } from '../state/profile/preferences';
import { START_CONDITIONS, type StartGate } from '../session/startGate';

export interface ConnectionSettingsHoldDeps {
  gate: StartGate;
  controller: Pick<ProxyController, 'state' | 'apply'>;
  /** The stored choice, read when it is handed over. */
  stored(): ProxyPreference;
  /** The ids of the joined rooms now. */
  rooms(): readonly string[];
  /** Follows changes of the joined rooms; returns the stop function. */
  subscribeRooms(listener: () => void): () => void;
  /** Puts a notice line in a room. */
  say(roomId: string, text: string): void;
}

/** Holds the gate until the host has the settings; returns the stop function. */
export function holdForConnectionSettings(deps: ConnectionSettingsHoldDeps): () => void {
  const { gate, controller } = deps;
  const release = gate.hold(START_CONDITIONS.connectionSettings, 'the stored connection settings have not reached the host yet');
  // Refused at first: a later choice the host takes (Reintentar, or a new
  // one saved in the settings) opens the gate.
  let refused = false;
  // Rooms told of the current refusal; each new refusal tells them again.
  let told = new Set<string>();
  let refusals = controller.state.getState().refusals;
  const tellRooms = () => {
    if (stopped || !refused) return;
    for (const id of deps.rooms()) {
      if (told.has(id)) continue;
      told.add(id);
      deps.say(id, t('settings.connection.notApplied'));
    }
  };
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    release();
    stopState();
    stopRooms();
  };
  const stopState = controller.state.subscribe((state) => {
    if (refused && state.applied && state.failed === null) return stop();
    if (state.refusals !== refusals) {
      refusals = state.refusals;
      refused = true;
      told = new Set();
      tellRooms();
    }
  });
  // A room joined while the settings are refused says so too.
  const stopRooms = deps.subscribeRooms(tellRooms);
  // The stored choice is handed over on every start of the sessions, and
  // they wait for the host's own answer to it.
  controller.apply(deps.stored()).then(stop, (error: unknown) => {
    refused = true;
    console.error('[proxy] the connection settings could not be applied; rooms wait', error);
  });
  return stop;
}
