// The one way the interface tells the user something outside the page: a
// desktop notification through the host, then the channel's alert sound.
import { invoke as hostInvoke, isHost as hostPresent } from '../host/bridge';
import { preferences } from '../state/preferences';
import { CHANNEL_GENERAL, CHANNEL_SOUNDS, type ChannelId } from './channels';
import { sounds as defaultSounds, type SoundBank } from './sounds';

export type NotifyType = 'info' | 'success' | 'error';

export interface NotifySettings {
  type?: NotifyType;
  channelId?: ChannelId;
  title?: string;
}

export const PRODUCT_NAME = 'Velmora';

export interface NotifierDeps {
  isHost(): boolean;
  invoke<T>(command: string, args?: Record<string, unknown>): Promise<T>;
  sounds: Pick<SoundBank, 'play'>;
  soundEnabled(): boolean;
}

export function notificationTitle({ type = 'info', title }: NotifySettings = {}): string {
  return title ?? (type === 'error' ? 'Error' : PRODUCT_NAME);
}

/** Builds `notify` over its collaborators; the app uses the instance below. */
export function createNotifier(deps: NotifierDeps) {
  return async function notify(text: string, settings: NotifySettings = {}): Promise<void> {
    const title = notificationTitle(settings);
    const channelId = settings.channelId ?? CHANNEL_GENERAL;
    if (!deps.isHost()) return;
    try {
      // Asked on every call: the user may change it in the desktop settings.
      let granted = (await deps.invoke<boolean>('notification:is_permission_granted')) === true;
      if (!granted) granted = (await deps.invoke<string>('notification:request_permission')) === 'granted';
      if (!granted) return;
      await deps.invoke('notification:notify', { title, body: text, channelId });
    } catch {
      // A notification that cannot be shown is not the caller's problem, and
      // without one there is no sound either.
      return;
    }
    const sound = CHANNEL_SOUNDS[channelId];
    if (sound && deps.soundEnabled()) deps.sounds.play(sound);
  };
}

export const notify = createNotifier({
  isHost: hostPresent,
  invoke: hostInvoke,
  sounds: defaultSounds,
  soundEnabled: () => preferences.getState().enableSoundNotification === true,
});
