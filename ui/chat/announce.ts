// What a screen reader hears when lines arrive in the list on screen: one
// polite summary at most every 2 s ("3 mensajes nuevos de ana, luis"), never
// one announcement per line.
import { t } from '../i18n';

export const ANNOUNCE_INTERVAL_MS = 2_000;
/** Names spelt out in a summary; further senders are "y otros". */
export const NAMES_SPOKEN = 3;

export function announcementText(count: number, names: readonly string[]): string {
  const head = t('room.newMessages', { count });
  if (names.length === 0) return head;
  const spoken = names.slice(0, NAMES_SPOKEN).join(', ');
  return t(names.length > NAMES_SPOKEN ? 'room.arrivals.fromMany' : 'room.arrivals.from', { head, names: spoken });
}

export interface AnnounceClock {
  now(): number;
  set(callback: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const realClock: AnnounceClock = {
  now: () => Date.now(),
  set: (callback, ms) => setTimeout(callback, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** Gathers arrivals and says one summary when the last one is at least ANNOUNCE_INTERVAL_MS old. */
export class ArrivalAnnouncer {
  private count = 0;
  private names: string[] = [];
  private last = Number.NEGATIVE_INFINITY;
  private timer: unknown = null;

  constructor(
    private readonly say: (text: string) => void,
    private readonly clock: AnnounceClock = realClock,
  ) {}

  add(count: number, senders: readonly string[]): void {
    if (count <= 0) return;
    this.count += count;
    for (const name of senders) if (name && !this.names.includes(name)) this.names.push(name);
    if (this.timer !== null) return;
    const wait = Math.max(0, this.last + ANNOUNCE_INTERVAL_MS - this.clock.now());
    this.timer = this.clock.set(() => this.flush(), wait);
  }

  private flush(): void {
    this.timer = null;
    if (this.count === 0) return;
    this.say(announcementText(this.count, this.names));
    this.last = this.clock.now();
    this.count = 0;
    this.names = [];
  }

  dispose(): void {
    if (this.timer !== null) this.clock.clear(this.timer);
    this.timer = null;
  }
}
