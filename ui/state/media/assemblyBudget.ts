// One budget for every clip and picture being joined, in every room and
// private conversation. Each assembly is already capped on its own, but a room
// can open one per conversation and per kind; together they must still fit.
// Stores that hold assemblies register here; the budget asks them what they
// hold and has them drop the ones that went quiet.
import { STALE_ASSEMBLY_MS, type Assembly } from '../types';

/**
 * Text that all pending assemblies together may hold (UTF-16 units; Base64,
 * so about one byte each in the engine). Twice the limit of one assembly, so
 * a maximal transfer can still finish beside a few ordinary ones; far above
 * what real clips and pictures need (a minute of speech is under a million).
 */
export const MAX_HELD_ASSEMBLY_CHARS = 32 * 1024 * 1024;

export interface AssemblyHolder {
  /** Text held by this store's assemblies, pending or completed but not yet delivered. */
  heldChars(): number;
  /** Drops (or empties) the assemblies that have been idle for STALE_ASSEMBLY_MS at `now`. */
  dropStale(now: number): void;
}

const holders: AssemblyHolder[] = [];

export function registerAssemblyHolder(holder: AssemblyHolder): void {
  if (!holders.includes(holder)) holders.push(holder);
}

/** A store's two assembly maps, as both message stores keep them. */
export interface AssemblyMaps {
  audios: Record<string, Assembly>;
  scribbles: Record<string, Assembly>;
}

/**
 * Registers a store's assembly maps: `read` gives them without side effects,
 * `write` stores changed ones. A quiet assembly is removed, or replaced by
 * `emptied()` where the store keeps an empty one per conversation.
 */
export function registerAssemblyMaps(read: () => AssemblyMaps, write: (maps: AssemblyMaps) => void, emptied?: (now: number) => Assembly): void {
  registerAssemblyHolder({
    heldChars: () => charsIn(read().audios) + charsIn(read().scribbles),
    dropStale: (now) => {
      const maps = read();
      const quiet = (map: Record<string, Assembly>) => Object.keys(map).filter((key) => holdsSomething(map[key]) && isExpired(map[key], now));
      const audios = quiet(maps.audios);
      const scribbles = quiet(maps.scribbles);
      if (audios.length === 0 && scribbles.length === 0) return;
      const next: AssemblyMaps = { audios: { ...maps.audios }, scribbles: { ...maps.scribbles } };
      for (const [map, keys] of [
        [next.audios, audios],
        [next.scribbles, scribbles],
      ] as const) {
        for (const key of keys) {
          if (emptied) map[key] = emptied(now);
          else delete map[key];
        }
      }
      write(next);
    },
  });
}

/** Idle for the stale time: it takes no more blocks and gives way. */
export function isExpired(a: Assembly, now: number): boolean {
  return now - a.lastActivity >= STALE_ASSEMBLY_MS;
}

/** An assembly that holds text or is waiting for blocks (empty placeholders hold nothing). */
export function holdsSomething(a: Assembly): boolean {
  return a.data.length > 0 || a.count < (a.total ?? 0);
}

/** Sum of the text held by a map of assemblies. */
export function charsIn(map: Readonly<Record<string, Assembly>>): number {
  let total = 0;
  for (const key in map) total += map[key].data.length;
  return total;
}

export function heldAssemblyChars(): number {
  let total = 0;
  for (const holder of holders) total += holder.heldChars();
  return total;
}

/** Expires every assembly that went quiet, in every store. */
export function sweepStaleAssemblies(now: number): void {
  for (const holder of holders) holder.dropStale(now);
}

/**
 * Whether `extra` more characters fit in the budget. Quiet assemblies are
 * swept first, so what they held is free again.
 */
export function assemblyBudgetAdmits(extra: number, now: number): boolean {
  sweepStaleAssemblies(now);
  return heldAssemblyChars() + extra <= MAX_HELD_ASSEMBLY_CHARS;
}
