// One preloaded audio player per alert sound, reused for every play, and the
// unlock that lets the web view play them later without a user gesture.
import { CHANNEL_SOUNDS } from './channels';

export interface SoundPlayer {
  muted: boolean;
  currentTime: number;
  preload: string;
  play(): Promise<void> | void;
  pause(): void;
}

export type PlayerFactory = (src: string) => SoundPlayer;

export const ALERT_SOUND_FILES: readonly string[] = Object.freeze(Object.values(CHANNEL_SOUNDS));

/** Turns a play() that may throw or return a promise into a promise that settles. */
function tryPlay(player: SoundPlayer): Promise<void> {
  try {
    return Promise.resolve(player.play());
  } catch (error) {
    return Promise.reject(error);
  }
}

export class SoundBank {
  private readonly players = new Map<string, SoundPlayer>();
  private unlocked = false;

  constructor(private readonly factory: PlayerFactory = (src) => new Audio(src)) {}

  /** The player for a file, made (and set to preload the whole file) on first use. */
  player(src: string): SoundPlayer {
    let player = this.players.get(src);
    if (!player) {
      player = this.factory(src);
      player.preload = 'auto';
      this.players.set(src, player);
    }
    return player;
  }

  /** Plays from the start; a refused or failed play is ignored. */
  play(src: string): void {
    let player: SoundPlayer;
    try {
      player = this.player(src);
      player.currentTime = 0;
    } catch {
      return;
    }
    tryPlay(player).catch(() => {});
  }

  /** Starts each sound muted and stops it at once, so later plays need no gesture. */
  unlock(): void {
    if (this.unlocked) return;
    this.unlocked = true;
    for (const src of ALERT_SOUND_FILES) {
      let player: SoundPlayer;
      try {
        player = this.player(src);
        player.muted = true;
      } catch {
        continue;
      }
      tryPlay(player).then(
        () => {
          player.pause();
          player.currentTime = 0;
          player.muted = false;
        },
        () => {
          player.muted = false;
        },
      );
    }
  }
}

export const sounds = new SoundBank();

const UNLOCK_EVENTS = ['pointerdown', 'keydown', 'touchstart'] as const;

/**
 * Waits on the whole window for the first gesture, unlocks the sounds then,
 * and stops listening. Returns a function that stops listening earlier.
 */
export function installSoundUnlock(target: Window = window, bank: SoundBank = sounds): () => void {
  const stop = () => {
    for (const type of UNLOCK_EVENTS) target.removeEventListener(type, onGesture, true);
  };
  function onGesture() {
    stop();
    bank.unlock();
  }
  for (const type of UNLOCK_EVENTS) target.addEventListener(type, onGesture, { capture: true, passive: true });
  return stop;
}
