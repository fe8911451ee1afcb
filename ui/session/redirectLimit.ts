// How often a room may send us elsewhere. A server (or two taking turns) can
// answer every login with REDIRECT; followed blindly, that reconnects in a
// loop for as long as the window is open. The count follows the joined room
// through its redirects, so a chain of servers shares one allowance.

export const MAX_REDIRECTS = 5;
export const REDIRECT_WINDOW_MS = 60_000;
export const TOO_MANY_REDIRECTS = 'Too many redirects, staying in this room';
export const LOCAL_REDIRECT_REFUSED = 'Redirect to a local address refused, staying in this room';

/** Rooms told that a redirect into the local network was refused: told once. */
const toldLocal = new Set<string>();

/** A redirect of room `id` into the local network is refused; true when that is to be said. */
export function refuseLocalRedirect(id: string): boolean {
  if (toldLocal.has(id)) return false;
  toldLocal.add(id);
  return true;
}

/** Times of the redirects followed within the window, by the room they led to. */
const followed = new Map<string, number[]>();
/** Rooms that were told they stay, until they follow a redirect again. */
const told = new Set<string>();

function recent(id: string, now: number): number[] {
  return (followed.get(id) ?? []).filter((t) => now - t < REDIRECT_WINDOW_MS);
}

export type RedirectVerdict = 'follow' | 'refuse' | 'refuse-quietly';

/** Whether room `id` may follow one more redirect at `now`; a refusal is announced once. */
export function judgeRedirect(id: string, now: number): RedirectVerdict {
  if (recent(id, now).length < MAX_REDIRECTS) return 'follow';
  if (told.has(id)) return 'refuse-quietly';
  told.add(id);
  return 'refuse';
}

/** The room `from` became `to`: `to` carries on the count. */
export function recordRedirect(from: string, to: string, now: number): void {
  const times = recent(from, now);
  times.push(now);
  followed.delete(from);
  told.delete(from);
  told.delete(to);
  followed.set(to, times);
  // Rooms left since drop out once their window has passed.
  for (const [id, list] of followed) if (list.every((t) => now - t >= REDIRECT_WINDOW_MS)) followed.delete(id);
}

/** Forgets every count (tests, and the stores' reset to the start of the program). */
export function resetRedirectLimits(): void {
  followed.clear();
  told.clear();
  toldLocal.clear();
}
