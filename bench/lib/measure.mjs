// Shared by the benchmarks: process trees and their memory from /proc, and
// order statistics.
import { readdirSync, readFileSync } from 'node:fs';

/** Every process: pid → { ppid, cmdline }. */
export function processes() {
  const out = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8').replace(/\0/g, ' ');
      out.set(Number(name), { ppid, cmdline });
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

/** The pid and all its descendants. */
export function subtree(root, all = processes()) {
  const pids = [root];
  for (let i = 0; i < pids.length; i++) for (const [pid, p] of all) if (p.ppid === pids[i]) pids.push(pid);
  return pids;
}

/** RSS, PSS and private (unshared) memory in KiB of one process (zeros once it has gone). */
export function processMemoryKiB(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);
    return { rss: field('Rss'), pss: field('Pss'), private: field('Private_Clean') + field('Private_Dirty') };
  } catch {
    return { rss: 0, pss: 0, private: 0 };
  }
}

/** RSS, PSS and private memory summed over a set of processes. */
export function memoryKiB(pids) {
  const sum = { rss: 0, pss: 0, private: 0, processes: pids.length };
  for (const pid of pids) {
    const m = processMemoryKiB(pid);
    sum.rss += m.rss;
    sum.pss += m.pss;
    sum.private += m.private;
  }
  return sum;
}

export function findRoot(match) {
  for (const [pid, p] of processes()) if (match(p)) return pid;
  return null;
}

/** The running program started from `binary` (its UI process). */
export function programRoot(binary) {
  return findRoot((p) => p.cmdline.startsWith(`${binary} `) || p.cmdline.trim() === binary);
}

/** The pids of a WebKit program's tree by role: ui, web and network. */
export function pidsByRole(root) {
  const all = processes();
  const roles = { ui: [], web: [], network: [] };
  for (const pid of subtree(root, all)) {
    const cmd = all.get(pid)?.cmdline ?? '';
    if (cmd.includes('WebKitWebProcess')) roles.web.push(pid);
    else if (cmd.includes('WebKitNetworkProcess')) roles.network.push(pid);
    else roles.ui.push(pid);
  }
  return roles;
}

/** Memory of a WebKit program's tree by role: ui, web, network and total. */
export function memoryByRole(root) {
  const roles = pidsByRole(root);
  const out = {};
  for (const [role, pids] of Object.entries(roles)) out[role] = memoryKiB(pids);
  out.total = memoryKiB([...roles.ui, ...roles.web, ...roles.network]);
  return out;
}

/**
 * Seconds on a CPU, seconds waiting for one (runnable, but another thread
 * had the core) and the times it was put on a CPU (each wake-up counts one)
 * so far, for every thread of the processes given by role, keyed
 * "<role>/<thread name>" ("main" for a process's first thread); threads of
 * one name are summed. Two snapshots' difference says where a stretch's CPU
 * went, which threads were kept waiting and how often each woke.
 */
export function threadCpu(roles) {
  const out = {};
  for (const [role, pids] of Object.entries(roles)) {
    for (const pid of pids) {
      let tids = [];
      try {
        tids = readdirSync(`/proc/${pid}/task`);
      } catch {
        continue;
      }
      for (const tid of tids) {
        try {
          const comm = readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim();
          // "<ns on a CPU> <ns runnable, waiting for one> <times put on a CPU>"
          const [ran, waited, runs] = readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ').map(Number);
          const key = `${role}/${Number(tid) === pid ? 'main' : comm}`;
          const sum = (out[key] ??= { cpu: 0, waited: 0, runs: 0 });
          sum.cpu += ran / 1e9;
          sum.waited += waited / 1e9;
          sum.runs += runs;
        } catch {
          // gone meanwhile
        }
      }
    }
  }
  return out;
}

/** threadCpu over a WebKit program's tree by role (ui, web, network). */
export const threadCpuByRole = (root) => threadCpu(pidsByRole(root));

/** Threads that used CPU between two snapshots, busiest first: { thread, cpu, waited, runs }[] (seconds, times on a CPU). */
export function cpuBetween(before, after) {
  return Object.entries(after)
    .map(([thread, s]) => ({
      thread,
      cpu: s.cpu - (before[thread]?.cpu ?? 0),
      waited: s.waited - (before[thread]?.waited ?? 0),
      runs: s.runs - (before[thread]?.runs ?? 0),
    }))
    .filter((t) => t.cpu > 0)
    .sort((a, b) => b.cpu - a.cpu);
}

/** The q-quantile (0..1) by nearest rank; NaN for no values. */
export function quantile(values, q) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1))];
}

export const median = (values) => quantile(values, 0.5);

/**
 * A process's memory as WebKit's memory-pressure check counts it, in KiB: the
 * private dirty pages of its anonymous mappings, heap and stacks (zero once
 * it has gone).
 */
export function footprintKiB(pid) {
  let text;
  try {
    text = readFileSync(`/proc/${pid}/smaps`, 'utf8');
  } catch {
    return 0;
  }
  let total = 0;
  let anonymous = false;
  for (const line of text.split('\n')) {
    const mapping = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+ *(.*)$/);
    if (mapping) {
      const name = mapping[1].trim();
      anonymous = name === '' || name === '[heap]' || name.startsWith('[stack');
    } else if (anonymous && line.startsWith('Private_Dirty:')) {
      total += Number(line.split(/\s+/)[1]);
    }
  }
  return total;
}
