// Runs every benchmark in bench/ one after another and writes a short report:
// a markdown table of each figure printed beside its goal, each benchmark's
// whole output, and PNG plots (gnuplot) where a curve says more than a
// number: memory over time under a flood, frames per second per round.
//
//   node bench/report.mjs [--out DIR] [--only name,name]
//
// Quick settings by default (a few minutes in all); each benchmark's own
// variables (ROUNDS=, FLOODS=, ...) pass through. Needs build/velmora and
// build/bench/discovery/discovery_bench, build/bench/history/history_bench
// (./scripts/build) and ui/dist.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const OUT = path.resolve(option('--out') ?? path.join(ROOT, 'build/bench-report'));
const ONLY = option('--only')?.split(',');
mkdirSync(OUT, { recursive: true });

// name, command, default environment; `data` is the JSON file the benchmark
// writes its samples to (through OUT=), for the plots.
const BENCHMARKS = [
  // The flood with the reader at the newest line and scrolled up, side by side; history as the program keeps it by default (on).
  { name: 'flood', command: ['bench/flood/run.sh'], env: { FLOODS: '20,60', SETTLE: '25', VIEW: 'shown,scrolled' }, data: true },
  // Quiet rooms beside HexChat: a minute silent and a minute at one line per room every 5 s.
  { name: 'idle', command: ['bench/idle/run.sh'], env: { SILENT: '60', ACTIVE: '60', SETTLE: '15' }, data: true },
  // Both where the core count moves the ratio: on two cores (taskset -c 0,1) and on all of them.
  { name: 'ws-throughput', command: ['bench/ws-throughput/run.sh'], env: { ROUNDS: '6' }, data: true, cores: ['0,1', 'all'] },
  { name: 'startup-memory', command: ['bench/startup-memory/run.sh'], env: { ROUNDS: '3' }, cores: ['0,1', 'all'] },
  { name: 'ui-dispatch', command: ['node', 'bench/ui-dispatch/run.mjs'], env: {} },
  { name: 'chat-render', command: ['bench/chat-render/run.sh'], env: {} },
  { name: 'discovery', command: ['build/bench/discovery/discovery_bench'], env: {} },
  { name: 'history', command: ['build/bench/history/history_bench'], env: {} },
];

const CORES = spawnSync('nproc', ['--all'], { encoding: 'utf8' }).stdout.trim();

/** One run per core set a benchmark names: "<name> (2 cores)", "<name> (15 cores)". */
function expand(bench) {
  if (!bench.cores) return [bench];
  return bench.cores.map((cores) => {
    const count = cores === 'all' ? CORES : String(cores.split(',').length);
    const label = `${bench.name} (${count} cores)`;
    const command = cores === 'all' ? bench.command : ['taskset', '-c', cores, ...bench.command];
    return { ...bench, name: label, kind: bench.name, file: `${bench.name}-${count}cores`, command };
  });
}

function run(bench) {
  return new Promise((resolve) => {
    const env = { ...bench.env, ...process.env };
    if (bench.data) env.OUT = path.join(OUT, `${bench.file ?? bench.name}.json`);
    const started = Date.now();
    const child = spawn(bench.command[0], bench.command.slice(1), { cwd: ROOT, env, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (d) => {
      output += d;
      process.stdout.write(d);
    });
    child.stderr.on('data', (d) => {
      // Keep the benchmark's own errors; drop the session bus's chatter.
      for (const line of String(d).split('\n')) if (line && !/dbus-daemon|SpiRegistry/.test(line)) output += `${line}\n`;
    });
    child.on('close', (code) => resolve({ ...bench, code, output, seconds: (Date.now() - started) / 1000 }));
  });
}

// The lines a benchmark prints beside a goal.
const goalLines = (output) => output.split('\n').filter((l) => /goal/i.test(l)).map((l) => l.trim());

function gnuplot(script) {
  const r = spawnSync('gnuplot', [], { input: script, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`gnuplot failed: ${r.stderr}`);
}

function plotFlood(file) {
  const data = JSON.parse(readFileSync(file, 'utf8'));
  const pngs = [];
  for (const r of data.results) {
    const name = `flood-${r.seconds}s-${r.view}-history-${r.history}-memory-${r.memory}`;
    const dat = path.join(OUT, `${name}.dat`);
    const rows = r.samples.map((s) =>
      [s.t, s.ui.pss / 1024, s.web.pss / 1024, s.network.pss / 1024, s.total.pss / 1024, s.footprint / 1024].map((v) => v.toFixed(2)).join(' '),
    );
    writeFileSync(dat, `# t ui web network total (PSS MiB) web-footprint (private anonymous MiB, as the engine's memory check counts it)\n${rows.join('\n')}\n`);
    const start = r.samples.find((s) => s.phase === 'flood')?.t ?? 0;
    const end = r.samples.find((s) => s.phase === 'settle')?.t ?? 0;
    const png = `${name}.png`;
    gnuplot(`set terminal pngcairo size 900,420 font "Noto Sans,10"
set output "${path.join(OUT, png)}"
set title "PSS during a ${r.seconds} s flood at ${data.rate} frames/s (view: ${r.view}, history ${r.history}, memory given back ${r.memory}); shaded: the flood"
set xlabel "seconds"
set ylabel "MiB"
set key outside right
set grid
set object 1 rect from ${start},graph 0 to ${end},graph 1 fc rgb "#ffe8c0" fs solid 0.6 behind
plot "${dat}" using 1:5 with lines lw 2 title "total", "" using 1:3 with lines title "web", "" using 1:2 with lines title "UI", "" using 1:4 with lines title "network", "" using 1:6 with lines dt 2 title "web (engine's count)"
`);
    pngs.push(png);
  }
  return pngs;
}

function plotThroughput(file, name) {
  const data = JSON.parse(readFileSync(file, 'utf8'));
  const dat = path.join(OUT, `${name}.dat`);
  writeFileSync(dat, `# round host page\n${data.rounds.map((r, i) => `${i + 1} ${r.host.toFixed(0)} ${r.page.toFixed(0)}`).join('\n')}\n`);
  const png = `${name}.png`;
  gnuplot(`set terminal pngcairo size 900,380 font "Noto Sans,10"
set output "${path.join(OUT, png)}"
set title "Frames per second into a page listener, ${data.frames} frames per round (${name})"
set xlabel "round (odd: host first, even: page first)"
set ylabel "frames/s"
set yrange [0:*]
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8
set key outside right
set grid ytics
plot "${dat}" using 2:xtic(1) title "host path", "" using 3 title "page WebSocket"
`);
  return [png];
}

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const loadBefore = loadAverage();
const results = [];
for (const bench of BENCHMARKS.flatMap(expand)) {
  if (ONLY && !ONLY.includes(bench.kind ?? bench.name)) continue;
  console.log(`\n=== ${bench.name}`);
  results.push(await run(bench));
}

const lines = ['# Velmora benchmarks', '', `Run ${new Date().toISOString()} on ${spawnSync('uname', ['-srm'], { encoding: 'utf8' }).stdout.trim()}` +
  `, ${spawnSync('nproc', { encoding: 'utf8' }).stdout.trim()} cores; load average before the run: ${loadBefore}, after it: ${loadAverage()}.`, '',
  '| benchmark | figure beside its goal |', '|---|---|'];
for (const r of results) {
  const goals = goalLines(r.output);
  if (r.code !== 0) lines.push(`| ${r.name} | **failed** (exit ${r.code}) |`);
  for (const g of goals) lines.push(`| ${r.name} | ${g.replace(/\|/g, '\\|')} |`);
}
for (const r of results) {
  lines.push('', `## ${r.name}`, '', `\`${r.command.join(' ')}\` (${r.seconds.toFixed(0)} s, exit ${r.code})`, '');
  const data = path.join(OUT, `${r.file ?? r.name}.json`);
  let pngs = [];
  try {
    if (r.code === 0 && r.name === 'flood' && existsSync(data)) pngs = plotFlood(data);
    if (r.code === 0 && (r.kind ?? r.name) === 'ws-throughput' && existsSync(data)) pngs = plotThroughput(data, r.file ?? r.name);
  } catch (error) {
    lines.push(`(no plot: ${error.message})`, '');
  }
  for (const png of pngs) lines.push(`![${png}](${png})`, '');
  lines.push('```', r.output.trim(), '```');
}
const report = path.join(OUT, 'report.md');
writeFileSync(report, `${lines.join('\n')}\n`);
console.log(`\nreport: ${report}`);
process.exit(results.some((r) => r.code !== 0) ? 1 : 0);
