// How loudly a room may call for the person. Every joined room has a level,
// and every arrival that could call (a line, a mention, a private message, a
// buzz, a friend joining) is judged here, once, against that level and the
// do-not-disturb switch; the marks, the alert watchers and the window's
// urgency all take their answer from this one table.

/** "Todo", "Solo menciones", "Sin avisos". */
export type AlertLevel = 'all' | 'mentions' | 'none';

export const ALERT_LEVELS: readonly AlertLevel[] = Object.freeze(['all', 'mentions', 'none']);

export const DEFAULT_ALERT_LEVEL: AlertLevel = 'all';

export function isAlertLevel(value: unknown): value is AlertLevel {
  return value === 'all' || value === 'mentions' || value === 'none';
}

/** What arrived: a public line, a line naming the own nickname or a highlight word, a private message, a buzz, a friend joining. */
export type Arrival = 'line' | 'mention' | 'highlight' | 'private' | 'buzz' | 'friend';

/** How an arrival counts on the room's rail entry and card: a grey number, a red number, a dot, or not at all. */
export type Mark = 'grey' | 'red' | 'dot' | 'none';

export interface AlertDecision {
  mark: Mark;
  /** A notice inside the window. */
  toast: boolean;
  /** The channel's alert sound (where the channel has one). */
  sound: boolean;
  /** A desktop notification (where the window lacks the focus). */
  desktop: boolean;
  /** The window asks the desktop for attention. */
  urgency: boolean;
}

const SILENT: AlertDecision = Object.freeze({ mark: 'none', toast: false, sound: false, desktop: false, urgency: false });

/** An arrival that calls with everything it has. */
const loud = (mark: Mark, urgency = true): AlertDecision => ({ mark, toast: true, sound: true, desktop: true, urgency });

/** The arrival at the room's level, before do-not-disturb. */
function atLevel(level: AlertLevel, arrival: Arrival): AlertDecision {
  switch (arrival) {
    case 'line':
      return { ...SILENT, mark: level === 'none' ? 'dot' : 'grey' };
    case 'mention':
    case 'highlight':
    case 'private':
      // "Sin avisos" still counts what is personal, in red, and calls for nothing.
      return level === 'none' ? { ...SILENT, mark: 'red' } : loud('red');
    case 'buzz':
      // A buzz leaves no count; it is neither a mention nor a private line.
      return level === 'all' ? loud('none', false) : SILENT;
    case 'friend':
      // The notice of a friend joining has no sound of its own.
      return level === 'all' ? { ...loud('none', false), sound: false } : SILENT;
  }
}

/** What an arrival in a room at `level` may do; do-not-disturb keeps the notices and marks and drops the rest. */
export function alertDecision(level: AlertLevel, arrival: Arrival, doNotDisturb: boolean): AlertDecision {
  const decision = atLevel(level, arrival);
  if (!doNotDisturb) return decision;
  return { ...decision, sound: false, desktop: false, urgency: false };
}
