// The one way the interface tells the user something: a notice inside the
// window, always; a desktop notification through the host as well while the
// window does not have the focus; and the channel's alert sound under its own
// switch either way.
import { t } from '../i18n';
import { cutText } from '../protocol/cutText';
import { invoke as hostInvoke, isHost as hostPresent, type Invoke } from '../host/bridge';
import { windowHasFocus } from '../host/windowFocus';
import { preferences } from '../state/profile/preferences';
import { createAlertBudget, type AlertBudget } from './alertBudget';
import { CHANNEL_GENERAL, CHANNEL_SOUNDS, type ChannelId } from './channels';
import { sounds as defaultSounds, type SoundBank } from './sounds';
import { showToast, type ToastAction, type ToastInput } from './toasts';

export type NotifyType = 'info' | 'success' | 'error';

export interface NotifySettings {
  type?: NotifyType;
  channelId?: ChannelId;
  title?: string;
  /** A button on the notice inside the window (for example "Deshacer"). */
  action?: ToastAction;
  /** The notice inside the window only: no sound, no desktop notification (do not disturb). */
  quiet?: boolean;
}

export const PRODUCT_NAME = 'Velmora';

export interface NotifierDeps {
  isHost(): boolean;
  invoke: Invoke;
  sounds: Pick<SoundBank, 'play'>;
  soundEnabled(): boolean;
  windowFocused(): boolean;
  toast(input: ToastInput): void;
  /** Shared by every alert sound and desktop notification of the page. */
  alertBudget: AlertBudget;
}

/** Longest title and body handed to the desktop, in characters (the host cuts again). */
export const MAX_NOTIFICATION_CHARS = 256;

const bounded = (text: string): string => cutText(text, MAX_NOTIFICATION_CHARS);

export function notificationTitle({ type = 'info', title }: NotifySettings = {}): string {
  return title ?? (type === 'error' ? t('notify.errorTitle') : PRODUCT_NAME);
}

/** Builds `notify` over its collaborators; the app uses the instance below. */
export function createNotifier(deps: NotifierDeps) {
  const desktopNotification = async (title: string, body: string, channelId: ChannelId) => {
    if (!deps.isHost()) return;
    try {
      // Asked on every call: the user may change it in the desktop settings.
      let granted = (await deps.invoke('notification:is_permission_granted')) === true;
      if (!granted) granted = (await deps.invoke('notification:request_permission')) === 'granted';
      if (!granted) return;
      await deps.invoke('notification:notify', { title: bounded(title), body: bounded(body), channelId });
    } catch {
      // The notice inside the window has been shown; a desktop that cannot
      // show it too is not the caller's problem.
    }
  };

  return async function notify(text: string, settings: NotifySettings = {}): Promise<void> {
    const title = notificationTitle(settings);
    const channelId = settings.channelId ?? CHANNEL_GENERAL;
    try {
      deps.toast({ text, title, kind: settings.type ?? 'info', action: settings.action });
    } catch (error) {
      console.error('[notify] notice not shown', error);
    }
    if (settings.quiet === true) return;
    const sound = CHANNEL_SOUNDS[channelId];
    const playSound = sound !== undefined && deps.soundEnabled();
    const desktop = !deps.windowFocused();
    // A sound, a desktop notification or both: one alert from the shared budget.
    if ((!playSound && !desktop) || !deps.alertBudget.take()) return;
    if (playSound && sound) deps.sounds.play(sound);
    if (desktop) await desktopNotification(title, text, channelId);
  };
}

export const notify = createNotifier({
  isHost: hostPresent,
  invoke: hostInvoke,
  sounds: defaultSounds,
  soundEnabled: () => preferences.getState().enableSoundNotification === true,
  windowFocused: windowHasFocus,
  toast: showToast,
  alertBudget: createAlertBudget(),
});
