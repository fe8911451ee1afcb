// The input history: what was sent, per conversation, for the arrow keys.

/** Sent texts kept per conversation; the 26th drops the oldest. */
export const HISTORY_LIMIT = 25;

/** The conversation's list with `message` appended, trimmed to the limit. */
export function appendToHistory(list: readonly string[] | undefined, message: string): string[] {
  const next = [...(list ?? []), message];
  return next.length > HISTORY_LIMIT ? next.slice(next.length - HISTORY_LIMIT) : next;
}

export type HistoryStep = 'back' | 'forward';

/**
 * The position after one step through a list of `length` entries. -1 means
 * "not browsing", so the first step back lands on the newest entry and the
 * first step forward on the oldest; both ends wrap around. Null when there is
 * nothing to step through.
 */
export function stepHistory(position: number, length: number, step: HistoryStep): number | null {
  if (length <= 0) return null;
  const next = step === 'back' ? position - 1 : position + 1;
  if (next < 0) return length - 1;
  if (next > length - 1) return 0;
  return next;
}
