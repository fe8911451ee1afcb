// Notifications and sounds.
//   notify(text, { type?, channelId?, title? }): desktop notification through
//     the host, then the channel's sound; does nothing without the host and
//     never rejects.
//   CHANNEL_PRIVATE_MESSAGES, CHANNEL_BUZZES, CHANNEL_GENERAL; setupNotificationChannels().
//   installSoundUnlock(): once, at load.  startAlertWatchers(): the frame's alerts.
//   installStorageFailureNotice(): once, at load: the first failed save is told once.
export { notify, createNotifier, notificationTitle, PRODUCT_NAME, type NotifySettings, type NotifyType } from './notify';
export {
  CHANNEL_PRIVATE_MESSAGES,
  CHANNEL_BUZZES,
  CHANNEL_GENERAL,
  CHANNELS,
  CHANNEL_SOUNDS,
  setupNotificationChannels,
  type ChannelId,
} from './channels';
export { SoundBank, sounds, installSoundUnlock } from './sounds';
export { startAlertWatchers, vibrate, SUPPRESSION_MS } from './alerts';
export { installStorageFailureNotice, STORAGE_FAILURE_TEXT } from './storageFailure';
