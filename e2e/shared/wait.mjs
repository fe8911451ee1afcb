// Waiting in the end-to-end harnesses (the browser's in ui/e2e, the desktop
// window's in e2e/desktop): both poll the same way.

/** Polls `check` until it gives a truthy value (returned), or throws once `timeout` ms have passed. */
export async function waitFor(check, { timeout = 10_000, interval = 50, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, interval));
  }
}
