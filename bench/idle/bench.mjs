// What a day of quiet rooms costs: the real program in N rooms of the local
// room server and Debian's HexChat in N channels of a local ngircd, side by
// side in one run on the same display, each room and channel with the same
// users and the same lines at the same moments. One room (channel) is on
// screen. Phases, measured on both at once:
//   fill    every room gets LINES lines from its users; then SETTLE s
//   silent  nothing happens for SILENT s
//   active  one line per room every INTERVAL s (spread evenly) for ACTIVE s
// CPU per process and thread from /proc/PID/task/*/schedstat (nanoseconds),
// wake-ups (times a thread was put on a CPU) per second, PSS. The program's
// memory is also taken before it joins, so joining's cost per room shows.
//
//   ROOMS=30 USERS=300 LINES=150 SILENT=300 ACTIVE=300 INTERVAL=5 SETTLE=30
//   OUT=file.json   every figure, for the report
//   PERF=dir        also record each of the program's processes with perf (cpu-clock,
//                   call graphs) during the phases named in PERF_PHASES (active by
//                   default), into dir/<phase>-<role>-<pid>.data, for `perf report -i`
import { spawn } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { startRoomServer } from '../../tools/room-server/index.mjs';
import { Driver, invoke, waitFor } from '../../e2e/desktop/lib/harness.mjs';
import { cpuBetween, memoryByRole, memoryKiB, pidsByRole, threadCpu } from '../lib/measure.mjs';
import { ensurePackages, startChannelMembers, startHexChat, startNgircd } from './irc.mjs';

const num = (name, fallback) => {
  const v = Number(process.env[name] ?? fallback);
  if (!Number.isFinite(v) || v < 0) throw new Error(`${name}=${process.env[name]}: a number`);
  return v;
};
const ROOMS = num('ROOMS', 30);
const USERS = num('USERS', 300);
const LINES = num('LINES', 150);
const SILENT = num('SILENT', 300);
const ACTIVE = num('ACTIVE', 300);
const INTERVAL = num('INTERVAL', 5);
const SETTLE = num('SETTLE', 30);
const OUT = process.env.OUT;
const PERF = process.env.PERF;
const PERF_PHASES = (process.env.PERF_PHASES ?? 'active').split(',');

/** perf recording every given process until the returned function is called. */
function perfRecord(phase, roles) {
  if (!PERF || !PERF_PHASES.includes(phase)) return async () => {};
  mkdirSync(PERF, { recursive: true });
  const children = [];
  for (const [role, pids] of Object.entries(roles)) {
    for (const pid of pids) {
      const file = path.join(PERF, `${phase}-${role}-${pid}.data`);
      children.push(spawn('perf', ['record', '-q', '-F', '499', '-e', 'cpu-clock', '-g', '-o', file, '-p', String(pid)], { stdio: 'ignore' }));
    }
  }
  return async () => {
    await Promise.all(children.map((c) => new Promise((r) => (c.exitCode !== null ? r() : (c.once('exit', r), c.kill('SIGINT'))))));
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const load = () => loadavg().map((l) => l.toFixed(2)).join(' ');
const mib = (kib) => kib / 1024;
// A 40-character line, different every time.
const line = (room, i) => `línea ${String(i).padStart(6, '0')} de la sala ${room} abc`.padEnd(40, '.').slice(0, 40);
const channelName = (i) => `#sala${String(i).padStart(2, '0')}`;

ensurePackages();
// The native side's files live where the unprivileged user can reach them.
const nativeDir = mkdtempSync(path.join(tmpdir(), 'velmora-idle-native-'));
chmodSync(nativeDir, 0o711);

const cleanups = [];
const results = { rooms: ROOMS, users: USERS, lines: LINES, silent: SILENT, active: ACTIVE, interval: INTERVAL, settle: SETTLE, phases: {} };
try {
  // --- the native peer: ngircd, the channels' members, HexChat later ------
  const channels = Array.from({ length: ROOMS }, (_, i) => channelName(i));
  const ngircd = await startNgircd(path.join(nativeDir, 'ngircd'));
  cleanups.push(() => ngircd.stop());
  const members = await startChannelMembers(ngircd.port, channels, USERS - 1);
  cleanups.push(() => members.close());

  // --- the program's rooms: the same users in each ------------------------
  const scripted = Array.from({ length: USERS - 1 }, (_, j) => ({ name: `usuario${j}` }));
  const servers = [];
  for (let i = 0; i < ROOMS; i++) servers.push(await startRoomServer({ name: `Sala ${i}`, topic: 'tranquila', scripted }));
  cleanups.push(() => Promise.all(servers.map((s) => s.stop())));
  const roomIds = servers.map((s) => `127.0.0.1:${s.port}`);

  const driver = await Driver.start();
  cleanups.push(() => driver.stop());
  const page = await driver.session();
  cleanups.push(() => page.quit().catch(() => {}));
  await page.manage().setTimeouts({ script: 120_000 });
  const root = page.programPid;
  if (!root) throw new Error('program process not found');
  await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
  await waitFor(async () => (await invoke(page, 'history_status', {})).value?.state === 'ready', { what: 'the history', timeout: 20_000 });
  await sleep(SETTLE * 1000);
  const beforeJoin = memoryByRole(root);
  console.log(`program before joining: PSS ${mib(beforeJoin.total.pss).toFixed(0)} MiB (load ${load()})`);

  // --- join: the program its rooms, HexChat its channels ------------------
  const hexchat = startHexChat(path.join(nativeDir, 'hexchat'), { port: ngircd.port, nick: 'nativo', channels });
  cleanups.push(() => hexchat.stop());
  for (const [i, server] of servers.entries()) {
    await page.executeScript(
      `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: arguments[1], ip: '127.0.0.1', port: arguments[2] })`,
      roomIds[i],
      server.name,
      server.port,
    );
  }
  const loggedIn = (s) => [...s.room.sessions].some((x) => x.loggedIn);
  await waitFor(() => servers.every(loggedIn), { what: 'every room joined', timeout: 120_000, interval: 200 });
  await page.executeScript(
    `window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);
     history.pushState(null, '', '/chats/chatroom');
     dispatchEvent(new PopStateEvent('popstate'));`,
    roomIds[0],
  );
  await waitFor(async () => (await members.channelsOf('nativo')).length === ROOMS, { what: 'HexChat in every channel', timeout: 120_000, interval: 500 });

  // --- fill: LINES lines per room, every room in turn ---------------------
  const say = (i, n, text) => {
    const user = n % (USERS - 1);
    servers[i].room.publicText(servers[i].room.users.get(`usuario${user}`), text);
    members.say(user, channels[i], text);
  };
  for (let n = 0; n < LINES; n++) {
    for (let i = 0; i < ROOMS; i++) say(i, n, line(i, n));
    await sleep(20);
  }
  if (LINES > 0) {
    await waitFor(
      () =>
        page.executeScript(
          `const [ids, last] = arguments;
           const kept = window.__velmoraAutomation.stores.publicChatStore.getState().messages;
           return ids.every((id, i) => (kept[id] || []).some((m) => m.text === last[i]));`,
          roomIds,
          roomIds.map((_, i) => line(i, LINES - 1)),
        ),
      { what: 'every room filled', timeout: 120_000, interval: 500 },
    );
  }
  await sleep(SETTLE * 1000);

  const roles = () => ({ program: pidsByRole(root), hexchat: { hexchat: [hexchat.pid] } });
  const memory = () => ({ program: memoryByRole(root), hexchat: memoryKiB([hexchat.pid]) });
  const afterJoin = memory();
  results.memory = { beforeJoin, afterJoin };

  async function phase(name, seconds, work) {
    const r = roles();
    const loadBefore = load();
    const before = { program: threadCpu(r.program), hexchat: threadCpu(r.hexchat) };
    const stopPerf = perfRecord(name, r.program);
    const started = process.hrtime.bigint();
    const lines = await work(seconds);
    const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
    const after = { program: threadCpu(r.program), hexchat: threadCpu(r.hexchat) };
    await stopPerf();
    const out = { seconds: elapsed, lines, loadBefore, loadAfter: load(), memory: memory(), threads: {} };
    for (const who of ['program', 'hexchat']) out.threads[who] = cpuBetween(before[who], after[who]);
    results.phases[name] = out;
    console.log(`${name}: ${elapsed.toFixed(0)} s, ${lines} lines, load ${loadBefore} → ${out.loadAfter}`);
    return out;
  }

  await phase('silent', SILENT, async (s) => {
    await sleep(s * 1000);
    return 0;
  });
  await phase('active', ACTIVE, async (s) => {
    // One line per room every INTERVAL s, the rooms spread evenly over it.
    const step = (INTERVAL * 1000) / ROOMS;
    const start = Date.now();
    let sent = 0;
    while (Date.now() - start < s * 1000) {
      say(sent % ROOMS, LINES + Math.floor(sent / ROOMS), line(sent % ROOMS, LINES + Math.floor(sent / ROOMS)));
      sent++;
      const next = start + sent * step;
      await sleep(Math.max(0, next - Date.now()));
    }
    return sent;
  });
  results.hexchatLog = hexchat.log();
} finally {
  for (const cleanup of cleanups.reverse()) {
    try {
      await cleanup();
    } catch {
      // the next one still runs
    }
  }
  rmSync(nativeDir, { recursive: true, force: true });
}

// --- the table ------------------------------------------------------------
const role = (threads, prefix) => threads.filter((t) => t.thread.startsWith(prefix));
const sum = (threads, key) => threads.reduce((s, t) => s + t[key], 0);
function figures(p) {
  const prog = p.threads.program;
  const native = p.threads.hexchat;
  const pct = (threads) => (100 * sum(threads, 'cpu')) / p.seconds;
  return {
    native: { cpu: pct(native), wakeups: sum(native, 'runs') / p.seconds },
    program: {
      cpu: pct(prog),
      wakeups: sum(prog, 'runs') / p.seconds,
      host: pct(role(prog, 'ui/')),
      web: pct(role(prog, 'web/')),
      network: pct(role(prog, 'network/')),
    },
  };
}
const silent = figures(results.phases.silent);
const active = figures(results.phases.active);
const lines = results.phases.active.lines;
const perLine = (cpuPct) => (lines ? ((cpuPct / 100) * results.phases.active.seconds * 1000) / lines : NaN);
const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(1)}×` : '–');
const pssNative = mib(results.phases.active.memory.hexchat.pss);
const pssProgram = mib(results.phases.active.memory.program.total.pss);
const perRoom = (mib(results.memory.afterJoin.program.total.pss) - mib(results.memory.beforeJoin.total.pss)) / ROOMS;
const perRoomPrivate = (mib(results.memory.afterJoin.program.total.private) - mib(results.memory.beforeJoin.total.private)) / ROOMS;
const split = (f) => `host ${f.host.toFixed(2)}, web ${f.web.toFixed(2)}, network ${f.network.toFixed(2)}`;

console.log('');
console.log(`| ${ROOMS} rooms / channels, ${USERS} users, ${LINES} lines each | HexChat | this program | ratio |`);
console.log('|---|---|---|---|');
console.log(`| silent ${results.phases.silent.seconds.toFixed(0)} s: CPU, % of one core | ${silent.native.cpu.toFixed(3)} | ${silent.program.cpu.toFixed(3)} (${split(silent.program)}) | ${ratio(silent.program.cpu, silent.native.cpu)} |`);
console.log(`| silent: wake-ups per second | ${silent.native.wakeups.toFixed(1)} | ${silent.program.wakeups.toFixed(1)} | ${ratio(silent.program.wakeups, silent.native.wakeups)} |`);
console.log(`| a line per room every ${INTERVAL} s (${(ROOMS / INTERVAL).toFixed(1)} lines/s): CPU, % of one core | ${active.native.cpu.toFixed(3)} | ${active.program.cpu.toFixed(3)} (${split(active.program)}) | ${ratio(active.program.cpu, active.native.cpu)} |`);
console.log(`| the same: CPU per line, ms | ${perLine(active.native.cpu).toFixed(3)} | ${perLine(active.program.cpu).toFixed(3)} | ${ratio(perLine(active.program.cpu), perLine(active.native.cpu))} |`);
console.log(`| the same: wake-ups per second | ${active.native.wakeups.toFixed(1)} | ${active.program.wakeups.toFixed(1)} | ${ratio(active.program.wakeups, active.native.wakeups)} |`);
console.log(`| PSS at the end, MiB | ${pssNative.toFixed(1)} | ${pssProgram.toFixed(1)} | ${ratio(pssProgram, pssNative)} |`);
console.log('');
console.log(`load average: silent ${results.phases.silent.loadBefore} → ${results.phases.silent.loadAfter}, active ${results.phases.active.loadBefore} → ${results.phases.active.loadAfter}`);
for (const [name, p] of Object.entries(results.phases)) {
  for (const who of ['program', 'hexchat']) {
    const busiest = p.threads[who].slice(0, 10).map((t) => `${t.thread} ${((1000 * t.cpu) / p.seconds).toFixed(2)} ms/s ${(t.runs / p.seconds).toFixed(1)}/s`);
    console.log(`  ${name}, ${who}: busiest threads (CPU ms per second, wake-ups per second): ${busiest.join(', ')}`);
  }
}
console.log('');
console.log(`silent CPU: program ${silent.program.cpu.toFixed(3)} % of a core, HexChat ${silent.native.cpu.toFixed(3)} %: ${ratio(silent.program.cpu, silent.native.cpu)} (goal: <= 2×)`);
console.log(
  `CPU per line across the program's processes at one line per room every ${INTERVAL} s: ${perLine(active.program.cpu).toFixed(2)} ms` +
    ` (HexChat ${perLine(active.native.cpu).toFixed(3)} ms, ${ratio(perLine(active.program.cpu), perLine(active.native.cpu))}) (goal: <= 0.5 ms)`,
);
console.log(
  `memory added by joining ${ROOMS} rooms, after settling: ${perRoom.toFixed(2)} MiB PSS per room (private ${perRoomPrivate.toFixed(2)} MiB) (goal: <= 1 MiB)`,
);
if (OUT) writeFileSync(OUT, JSON.stringify(results, null, 1));
