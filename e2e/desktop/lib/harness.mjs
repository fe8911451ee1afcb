// Starts the real program under WebKitWebDriver and gives tests a session.
// Expects to run inside run.sh: Xvfb (DISPLAY), a private D-Bus session and
// throw-away XDG folders are already set up there.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync, mkdtempSync, existsSync, readdirSync, readFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder } from 'selenium-webdriver';
import { waitFor } from '../../shared/wait.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(here, '../../..');
export const BINARY = process.env.VELMORA_BINARY ?? path.join(ROOT, 'build/velmora');
export const ARTIFACTS = process.env.VELMORA_ARTIFACTS ?? path.join(ROOT, 'build/test-results/desktop');
mkdirSync(ARTIFACTS, { recursive: true });

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export { waitFor };

/**
 * The environment of a driver's programs. Each driver gets a profile of its
 * own (a first run), so what one test file leaves behind (joined rooms, which
 * the program joins again at start, a nickname, a directory) never reaches
 * the next; the programs of one driver share it, so a test can quit and start
 * again on the same profile. A test that set XDG folders of its own keeps them.
 */
function driverEnvironment() {
  const shared = process.env.VELMORA_PROFILE;
  if (!shared || process.env.XDG_DATA_HOME !== path.join(shared, 'data')) return process.env;
  const profile = mkdtempSync(path.join(shared, 'driver-'));
  const env = { ...process.env };
  for (const dir of ['DATA', 'CACHE', 'CONFIG', 'STATE']) env[`XDG_${dir}_HOME`] = path.join(profile, dir.toLowerCase());
  return env;
}

/** One WebKitWebDriver process for a test file. */
export class Driver {
  /** `env`: variables added to its programs' environment. */
  static async start({ env: extra = {} } = {}) {
    const port = await freePort();
    const env = { ...driverEnvironment(), ...extra };
    const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      stdio: ['ignore', 'pipe', 'pipe'],
      env,
    });
    let log = '';
    child.stdout.on('data', (d) => (log += d));
    child.stderr.on('data', (d) => (log += d));
    const url = `http://127.0.0.1:${port}`;
    await waitFor(async () => {
      try {
        const res = await fetch(`${url}/status`);
        return res.ok;
      } catch {
        return false;
      }
    }, { what: 'WebKitWebDriver', timeout: 15_000 });
    return new Driver(child, url, () => log, env);
  }

  constructor(child, url, log, env = process.env) {
    this.child = child;
    this.url = url;
    this.log = log;
    /** The environment its programs run in (XDG_DATA_HOME: their profile's data folder). */
    this.env = env;
  }

  /**
   * Starts the program (build/velmora unless told) and waits until the page's
   * bridge is there. The session's `programPid` is the started program's
   * process (for screenshots of its window).
   */
  async session({ binary = BINARY } = {}) {
    if (!existsSync(binary)) throw new Error(`program not built: ${binary}`);
    const earlier = new Set(programPids(binary));
    const capabilities = {
      browserName: 'velmora',
      'webkitgtk:browserOptions': { binary, args: ['--automation'] },
    };
    const driver = await new Builder().usingServer(this.url).withCapabilities(capabilities).build();
    await driver.manage().setTimeouts({ script: 30_000 });
    await waitFor(() => driver.executeScript('return typeof window.velmora === "object" && document.readyState === "complete"'), {
      what: 'the page and its bridge',
      timeout: 20_000,
    });
    driver.programPid = programPids(binary).find((pid) => !earlier.has(pid)) ?? null;
    return driver;
  }

  async stop() {
    this.child.kill('SIGTERM');
    await Promise.race([once(this.child, 'exit'), new Promise((r) => setTimeout(r, 3000))]);
  }
}

/** Processes running `binary`. */
function programPids(binary) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0')[0] === binary) pids.push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  return pids;
}

const execText = (file, args, encoding = 'utf8') =>
  new Promise((resolve, reject) =>
    execFile(file, args, { encoding, maxBuffer: 64 * 1024 * 1024 }, (error, stdout) => (error ? reject(error) : resolve(stdout))),
  );

/** The X window of the session's program (its title may carry an unread count, "(N) Velmora"). */
export async function programWindow(driver) {
  const ids = await execText('xdotool', ['search', '--onlyvisible', '--pid', String(driver.programPid), '--name', '^(\\([0-9]+\\) )?Velmora$']);
  const window = ids.split('\n').find(Boolean);
  if (!window) throw new Error(`no visible window of process ${driver.programPid}`);
  return window;
}

/** Gives the program's window the keyboard focus (Xvfb has no window manager to do it). */
export async function focusProgram(driver) {
  await execText('xdotool', ['windowfocus', '--sync', await programWindow(driver)]);
  await waitFor(() => driver.executeScript('return document.hasFocus()'), { what: 'the page to have the focus' });
}

/**
 * Takes the keyboard focus away from the program: a small window of another
 * program gets it. Resolves to a function that closes that window.
 */
export async function focusElsewhere(driver) {
  const title = `velmora-test-other-${process.pid}`;
  const other = spawn('xmessage', ['-title', title, '-geometry', '+900+700', 'otra ventana'], { stdio: 'ignore' });
  const ids = await waitFor(async () => {
    try {
      return (await execText('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`])).trim();
    } catch {
      return '';
    }
  }, { what: 'the other window' });
  await execText('xdotool', ['windowfocus', '--sync', ids.split('\n')[0]]);
  await waitFor(async () => !(await driver.executeScript('return document.hasFocus()')), { what: 'the page to lose the focus' });
  return () => other.kill('SIGTERM');
}

/**
 * A PNG of the session's window, as base64 like WebDriver's screenshot. Taken
 * from the X server: the program draws without GPU compositing, and the web
 * view's own snapshot (WebDriver's screenshot command) does not answer in
 * that mode.
 */
export async function screenshot(driver) {
  const window = await programWindow(driver);
  // Another program's window may lie over this one (tests with two sessions;
  // Xvfb has no window manager): raise it and let it redraw what was covered.
  await execText('xdotool', ['windowraise', window]);
  await new Promise((resolve) => setTimeout(resolve, 300));
  const png = await execText('import', ['-window', window, 'png:-'], 'buffer');
  return png.toString('base64');
}

/** Calls a bridge command from the page; resolves to {ok, value} or {ok:false, error}. */
export function invoke(driver, command, args) {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.velmora.invoke(command, args).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, error: error.message, isError: error instanceof Error }));`,
    command,
    args,
  );
}

/** Starts recording an event in the page (as JSON text, so key order survives WebDriver). */
export function record(driver, event) {
  return driver.executeAsyncScript(
    `const [event, done] = arguments;
     window.__recorded = window.__recorded || {};
     window.__recorded[event] = window.__recorded[event] || [];
     window.velmora.listen(event, (p) => window.__recorded[event].push(JSON.stringify(p))).then(() => done(true));`,
    event,
  );
}

/** The payloads recorded so far, with their keys in the order the host wrote them. */
export async function recorded(driver, event) {
  const texts = await driver.executeScript('return (window.__recorded && window.__recorded[arguments[0]]) || []', event);
  return texts.map((t) => JSON.parse(t));
}

/** The texts of the notices inside the window, as "title: text", top first. */
export function toastTexts(driver) {
  return driver.executeScript(
    `return [...document.querySelectorAll('[data-testid="toast"]')].map((t) =>
       t.querySelector('p').firstChild.textContent + ': ' + t.querySelector('[data-testid="toast-text"]').textContent)`,
  );
}

/** Waits two animation frames, so a screenshot shows what was just drawn. */
export function settle(driver) {
  return driver.executeAsyncScript(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));',
  );
}
