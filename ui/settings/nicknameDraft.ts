// The nickname field's rule: what is typed is a draft; it becomes the
// nickname (and reaches the rooms) once the field is left or after a pause
// in typing, never at every keystroke. A blank draft or the current name
// changes nothing.

export const NICKNAME_PAUSE_MS = 3_000;

export interface NicknameDraftDeps {
  /** The nickname in force now. */
  current(): string;
  /** Makes `name` the nickname. */
  commit(name: string): void;
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
}

export class NicknameDraft {
  private timer: unknown = null;
  private draft: string | null = null;

  constructor(private readonly deps: NicknameDraftDeps) {}

  /** What the field shows: the draft while there is one, else the nickname. */
  value(): string {
    return this.draft ?? this.deps.current();
  }

  /** A keystroke: the draft changes and the pause starts again. */
  type(text: string): void {
    this.draft = text;
    this.cancelTimer();
    this.timer = this.deps.setTimer(() => {
      this.timer = null;
      this.settle();
    }, NICKNAME_PAUSE_MS);
  }

  /** The field was left (blur, Enter, the page closed): the draft takes effect now. */
  leave(): void {
    this.cancelTimer();
    this.settle();
    // A refused draft (blank) goes back to the name in force.
    this.draft = null;
  }

  private settle(): void {
    if (this.draft === null) return;
    const name = this.draft;
    if (name.trim() !== '' && name !== this.deps.current()) this.deps.commit(name);
    // After a pause the field keeps what was typed (the same text, or a blank
    // one the person is still replacing).
  }

  private cancelTimer(): void {
    if (this.timer !== null) this.deps.clearTimer(this.timer);
    this.timer = null;
  }
}
