// How soon a room is back after the machine wakes: the real program joined to
// a loopback room through a relay, logind mocked on a system bus of its own.
// Each round the relay's link goes dead without a word (as over a sleep),
// logind says PrepareForSleep(true) then (false), and the time from the
// waking signal to the room server's next login is taken. For comparison, in
// the same run, the same dead link with no signal: the time from the link's
// death to the next login (the silence limit, then the first back-off).
// Goal: the room logged in again within 5 s of waking.
//
//   ROUNDS=5 SILENT=1 (rounds without a signal; 0 skips them)
import { loadavg } from 'node:os';
import { startRoomServer } from '../../tools/room-server/index.mjs';
import { Driver, waitFor } from '../../e2e/desktop/lib/harness.mjs';
import { startLinkRelay, startSystemBus } from '../../e2e/desktop/lib/links.mjs';

const num = (name, fallback) => {
  const v = Number(process.env[name] ?? fallback);
  if (!Number.isInteger(v) || v < 0) throw new Error(`${name}=${process.env[name]}: a whole number`);
  return v;
};
const ROUNDS = Math.max(1, num('ROUNDS', 5));
const SILENT = num('SILENT', 1);
const GOAL_MS = 5000;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const seconds = (ms) => (ms / 1000).toFixed(2);

const cleanups = [];
try {
  const logins = [];
  const bus = await startSystemBus();
  cleanups.push(() => bus.stop());
  const server = await startRoomServer({
    name: 'Sala Despierta',
    log: (...parts) => {
      if (parts.join(' ').includes('logged in')) logins.push(performance.now());
    },
  });
  cleanups.push(() => server.stop());
  const relay = await startLinkRelay(server.port);
  cleanups.push(() => relay.close());
  const driver = await Driver.start({ env: { DBUS_SYSTEM_BUS_ADDRESS: bus.address } });
  cleanups.push(() => driver.stop());
  const page = await driver.session();
  cleanups.push(() => page.quit().catch(() => {}));
  await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
  await page.executeScript(
    `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: 'Sala Despierta', ip: '127.0.0.1', port: arguments[1] })`,
    `127.0.0.1:${relay.port}`,
    relay.port,
  );
  await waitFor(() => logins.length === 1, { what: 'the first login', timeout: 20_000 });

  const nextLogin = async (count, timeout) => {
    await waitFor(() => logins.length > count, { what: 'the next login', timeout, interval: 5 });
    return logins[count];
  };

  const woke = [];
  for (let i = 0; i < ROUNDS; i++) {
    await sleep(1000);
    const count = logins.length;
    relay.cut();
    await bus.prepareForSleep(true);
    const at = performance.now();
    await bus.prepareForSleep(false);
    woke.push((await nextLogin(count, 30_000)) - at);
    console.log(`woke ${i + 1}: login ${seconds(woke.at(-1))} s after the signal`);
  }
  const silent = [];
  for (let i = 0; i < SILENT; i++) {
    await sleep(1000);
    const count = logins.length;
    relay.cut();
    const at = performance.now();
    silent.push((await nextLogin(count, 120_000)) - at);
    console.log(`no signal ${i + 1}: login ${seconds(silent.at(-1))} s after the link died`);
  }

  console.log('');
  console.log(`load average: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  console.log('| from the link\'s death to the next login | median s | max s |');
  console.log('|---|---|---|');
  console.log(`| waking signal (${woke.length} rounds) | ${seconds(median(woke))} | ${seconds(Math.max(...woke))} |`);
  if (silent.length)
    console.log(`| no signal: silence limit, then back-off (${silent.length}) | ${seconds(median(silent))} | ${seconds(Math.max(...silent))} |`);
  if (silent.length) console.log(`ratio, no signal / waking: ${(median(silent) / median(woke)).toFixed(1)}×`);
  const ok = Math.max(...woke) <= GOAL_MS;
  console.log(`goal: logged in again within ${GOAL_MS / 1000} s of waking — ${ok ? 'met' : 'NOT met'}`);
} finally {
  for (const cleanup of cleanups.reverse()) await cleanup();
}
