// One page-wide budget for what reaches the person outside the window: alert
// sounds and desktop notifications. Rooms can raise alerts under any number of
// names (buzzes, private messages, mentions), and every per-sender hold-back
// is defeated by new names; this budget is not. Notices inside the window are
// not counted: repeats merge there.

export const ALERT_LIMIT = 5;
export const ALERT_WINDOW_MS = 10_000;

export interface AlertBudget {
  /** Spends one alert now; false when the window's alerts are used up. */
  take(): boolean;
}

export function createAlertBudget(now: () => number = Date.now, limit = ALERT_LIMIT, windowMs = ALERT_WINDOW_MS): AlertBudget {
  const spent: number[] = [];
  return {
    take() {
      const at = now();
      while (spent.length > 0 && at - spent[0] >= windowMs) spent.shift();
      if (spent.length >= limit) return false;
      spent.push(at);
      return true;
    },
  };
}
