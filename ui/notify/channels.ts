// The three notification channels and the sound each one plays.
import { invoke, isHost, type CommandArgs } from '../host/bridge';
import { textTable } from '../i18n';

export const CHANNEL_PRIVATE_MESSAGES = 'private_messages';
export const CHANNEL_BUZZES = 'buzzes';
export const CHANNEL_GENERAL = 'general';

export type ChannelId = typeof CHANNEL_PRIVATE_MESSAGES | typeof CHANNEL_BUZZES | typeof CHANNEL_GENERAL;

export interface ChannelDefinition {
  id: ChannelId;
  name: string;
  importance: number;
  visibility: number;
  vibration?: boolean;
  sound?: string;
}

// Read when a channel is created, so the names are in the language chosen then.
const CHANNEL_NAMES: Readonly<Record<ChannelId, string>> = textTable({
  [CHANNEL_PRIVATE_MESSAGES]: 'notify.channels.privateMessages',
  [CHANNEL_BUZZES]: 'notify.channels.buzzes',
  [CHANNEL_GENERAL]: 'notify.channels.general',
});

/** In the order they are created. */
export const CHANNELS: readonly ChannelDefinition[] = Object.freeze([
  {
    id: CHANNEL_PRIVATE_MESSAGES,
    get name() {
      return CHANNEL_NAMES[CHANNEL_PRIVATE_MESSAGES];
    },
    importance: 4,
    visibility: 0,
    vibration: true,
    sound: 'pvalert',
  },
  {
    id: CHANNEL_BUZZES,
    get name() {
      return CHANNEL_NAMES[CHANNEL_BUZZES];
    },
    importance: 4,
    visibility: 1,
    vibration: true,
    sound: 'buzz',
  },
  {
    id: CHANNEL_GENERAL,
    get name() {
      return CHANNEL_NAMES[CHANNEL_GENERAL];
    },
    importance: 3,
    visibility: 1,
  },
]);

/** The file the interface plays after a notification of the channel; none for general. */
export const CHANNEL_SOUNDS: Readonly<Partial<Record<ChannelId, string>>> = Object.freeze({
  [CHANNEL_BUZZES]: '/sounds/buzz.mp3',
  [CHANNEL_PRIVATE_MESSAGES]: '/sounds/pvalert.mp3',
});

let setUp = false;

/**
 * Creates the three channels once per start of the interface, in table order.
 * Without the host it does nothing; a host without channels may refuse, which
 * is ignored.
 */
export async function setupNotificationChannels(): Promise<void> {
  if (setUp || !isHost()) return;
  setUp = true;
  for (const { id, name, importance, visibility, vibration, sound } of CHANNELS) {
    const args: CommandArgs<'notification:create_channel'> = { id, name, importance, visibility };
    if (vibration !== undefined) args.vibration = vibration;
    if (sound !== undefined) args.sound = sound;
    try {
      await invoke('notification:create_channel', args);
    } catch {
      // channels are optional on desktop hosts
    }
  }
}
