// A small coverage-guided fuzzer for the interface's text parsers, in the
// manner of libFuzzer: inputs are mutated from a corpus, run in-process, and
// kept when they reach counter values (bucketed hit counts) never seen
// before. The counters are istanbul's statement and branch counters of the
// instrumented modules (see run.mjs). Inputs are texts of UTF-16 code units,
// since that is what frames and chat texts are.

/** Istanbul's per-file coverage record, as far as the engine reads it. */
export interface FileCoverage {
  path: string;
  s: Record<string, number>;
  b: Record<string, number[]>;
  f: Record<string, number>;
}

export interface FuzzTarget {
  name: string;
  /** Runs one input; throws when the parser fails or breaks one of its promises. */
  run(input: string): void;
  seeds: readonly string[];
  /** Pieces worth inserting whole (keywords, codes, numbers). */
  dictionary: readonly string[];
  maxLength: number;
  /** Ends of the paths of the instrumented modules whose counters guide this target. */
  modules: readonly string[];
}

export interface FuzzOptions {
  runs: number;
  /** Stop after this many seconds even if `runs` is not reached (0: no limit). */
  seconds: number;
  seed: number;
  /** Prints progress lines; called about every `reportEvery` executions. */
  report?: (line: string) => void;
  reportEvery?: number;
  /**
   * An input slower than this counts as a finding (a parser must stay
   * linear). On a shared machine one run can be held up by the scheduler or
   * the collector, so a slow input is timed again and only counts when every
   * run is slow.
   */
  slowMs?: number;
}

export interface Finding {
  kind: 'crash' | 'slow';
  input: string;
  message: string;
}

export interface FuzzResult {
  target: string;
  executions: number;
  seconds: number;
  corpus: number;
  /** Counter slots reached at least once, of all the instrumented ones. */
  covered: number;
  slots: number;
  findings: Finding[];
}

/** xorshift32: reproducible runs from a seed. */
function rng(seed: number): () => number {
  let x = seed >>> 0 || 0x9e3779b9;
  return () => {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    return x;
  };
}

/** AFL's hit-count buckets: 1, 2, 3, 4-7, 8-15, 16-31, 32-127, 128+. */
function bucket(hits: number): number {
  if (hits <= 3) return 1 << (hits - 1);
  if (hits < 8) return 8;
  if (hits < 16) return 16;
  if (hits < 32) return 32;
  if (hits < 128) return 64;
  return 128;
}

/** Flat view over istanbul's counters: which slots moved in the last run, in which bucket. */
class CoverageMap {
  private readonly holders: (Record<string, number> | number[])[] = [];
  private readonly keys: (string | number)[] = [];
  private readonly previous: Float64Array;
  private readonly seen: Uint8Array;
  private readonly lastBits: Uint8Array;
  private readonly moved: number[] = [];

  constructor(files: FileCoverage[]) {
    for (const file of files) {
      for (const key of Object.keys(file.s)) {
        this.holders.push(file.s);
        this.keys.push(key);
      }
      for (const key of Object.keys(file.b)) {
        const counts = file.b[key];
        for (let i = 0; i < counts.length; i++) {
          this.holders.push(counts);
          this.keys.push(i);
        }
      }
    }
    this.previous = new Float64Array(this.holders.length);
    this.seen = new Uint8Array(this.holders.length);
    this.lastBits = new Uint8Array(this.holders.length);
    this.sync();
  }

  get size(): number {
    return this.holders.length;
  }

  /** Takes the counters as they stand as the new baseline. */
  sync(): void {
    for (let i = 0; i < this.holders.length; i++) this.previous[i] = (this.holders[i] as Record<string | number, number>)[this.keys[i]];
  }

  /** After a run: whether it reached a slot or bucket never seen. */
  collect(): boolean {
    let fresh = false;
    this.moved.length = 0;
    for (let i = 0; i < this.holders.length; i++) {
      const now = (this.holders[i] as Record<string | number, number>)[this.keys[i]];
      const delta = now - this.previous[i];
      if (delta === 0) continue;
      this.previous[i] = now;
      const bit = bucket(delta);
      this.lastBits[i] = bit;
      this.moved.push(i);
      if ((this.seen[i] & bit) === 0) fresh = true;
    }
    return fresh;
  }

  /** Records the last run's slots and buckets as seen. */
  keep(): void {
    for (const i of this.moved) this.seen[i] |= this.lastBits[i];
  }

  covered(): number {
    let n = 0;
    for (let i = 0; i < this.seen.length; i++) if (this.seen[i] !== 0) n++;
    return n;
  }
}

/** Code units a mutation may insert: the ones parsers branch on, and the odd ones. */
const INTERESTING_UNITS = [
  0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x09, 0x0a, 0x0d, 0x1f, 0x20, 0x7f, 0x85, 0xa0, 0xad, 0x300, 0x301, 0x200b, 0x200c, 0x200d, 0x2028,
  0x202e, 0xfe0f, 0xfeff, 0xfffd, 0xffff, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xd83d, 0xde00,
];
const INTERESTING_NUMBERS = [
  '0',
  '1',
  '-1',
  '2',
  '45',
  '46',
  '99',
  '255',
  '256',
  '65535',
  '65536',
  '2147483648',
  '4294967296',
  '9007199254740993',
  '1e9',
  '2.5',
  ' 3',
  '+4',
  '-0',
  'NaN',
  'Infinity',
  '0x10',
  '',
];

export function fuzz(target: FuzzTarget, files: FileCoverage[], options: FuzzOptions): FuzzResult {
  const random = rng(options.seed);
  const below = (n: number) => (n <= 0 ? 0 : random() % n);
  const coverage = new CoverageMap(files.filter((file) => target.modules.some((m) => file.path.endsWith(m))));
  const corpus: string[] = [];
  const findings: Finding[] = [];
  const slowMs = options.slowMs ?? 250;
  const reportEvery = options.reportEvery ?? 1_000_000;
  const started = performance.now();
  const deadline = options.seconds > 0 ? started + options.seconds * 1000 : Infinity;

  const randomUnit = (): string => {
    switch (below(4)) {
      case 0:
        return String.fromCharCode(INTERESTING_UNITS[below(INTERESTING_UNITS.length)]);
      case 1:
        return String.fromCharCode(0x20 + below(0x5f));
      case 2:
        return String.fromCharCode(0x30 + below(10));
      default:
        return String.fromCharCode(below(0x10000));
    }
  };

  const mutateOnce = (input: string): string => {
    const at = below(input.length + 1);
    switch (below(11)) {
      case 0: // insert units
        return input.slice(0, at) + randomUnit() + (below(2) ? randomUnit() : '') + input.slice(at);
      case 1: {
        // delete a range
        const length = 1 + below(Math.min(16, input.length - at));
        return input.slice(0, at) + input.slice(at + length);
      }
      case 2: // replace a unit
        return at < input.length ? input.slice(0, at) + randomUnit() + input.slice(at + 1) : input + randomUnit();
      case 3:
      case 4: // a dictionary piece
        return input.slice(0, at) + target.dictionary[below(target.dictionary.length)] + input.slice(at);
      case 5: // a number
        return input.slice(0, at) + INTERESTING_NUMBERS[below(INTERESTING_NUMBERS.length)] + input.slice(at);
      case 6: {
        // duplicate a range (repetition is what makes parsers slow)
        const length = 1 + below(Math.min(64, Math.max(1, input.length - at)));
        const piece = input.slice(at, at + length);
        return input.slice(0, at) + piece.repeat(1 + below(8)) + input.slice(at);
      }
      case 7: {
        // splice with another corpus entry
        const other = corpus[below(corpus.length)];
        const from = below(other.length + 1);
        return input.slice(0, at) + other.slice(from, from + 1 + below(64)) + input.slice(at);
      }
      case 8: {
        // swap two ranges
        const b = below(input.length + 1);
        const [x, y] = at < b ? [at, b] : [b, at];
        const m = x + below(y - x + 1);
        return input.slice(0, x) + input.slice(m, y) + input.slice(x, m) + input.slice(y);
      }
      case 9: {
        // rewrite a run of digits
        const digits = /\d+/g;
        const all = [...input.matchAll(digits)];
        if (all.length === 0) return input + INTERESTING_NUMBERS[below(INTERESTING_NUMBERS.length)];
        const hit = all[below(all.length)];
        return input.slice(0, hit.index) + INTERESTING_NUMBERS[below(INTERESTING_NUMBERS.length)] + input.slice(hit.index + hit[0].length);
      }
      default: // truncate
        return input.slice(0, at);
    }
  };

  const mutate = (input: string): string => {
    let out = input;
    const count = 1 + below(5);
    for (let k = 0; k < count; k++) out = mutateOnce(out);
    return out.length > target.maxLength ? out.slice(0, target.maxLength) : out;
  };

  let executions = 0;
  const execute = (input: string): boolean => {
    executions++;
    const before = performance.now();
    try {
      target.run(input);
    } catch (error) {
      coverage.collect();
      findings.push({ kind: 'crash', input, message: error instanceof Error ? (error.stack ?? error.message) : String(error) });
      return false;
    }
    const took = performance.now() - before;
    const fresh = coverage.collect();
    if (fresh) {
      coverage.keep();
      corpus.push(input);
    }
    if (took > slowMs) {
      let fastest = took;
      for (let again = 0; again < 3 && fastest > slowMs; again++) {
        const start = performance.now();
        target.run(input);
        fastest = Math.min(fastest, performance.now() - start);
      }
      // The runs again moved the counters; they are not the next input's.
      coverage.sync();
      if (fastest > slowMs) findings.push({ kind: 'slow', input, message: `took ${fastest.toFixed(0)} ms for ${input.length} units` });
    }
    return true;
  };

  for (const seed of target.seeds) execute(seed);
  if (corpus.length === 0) corpus.push('');

  while (executions < options.runs && findings.every((f) => f.kind !== 'crash')) {
    // Newer entries found newer paths; lean towards them without starving the old.
    const pick = below(3) === 0 ? corpus.length - 1 - below(Math.min(corpus.length, 16)) : below(corpus.length);
    execute(mutate(corpus[pick]));
    if (executions % reportEvery === 0) {
      const seconds = (performance.now() - started) / 1000;
      options.report?.(
        `#${executions} ${target.name}: cov ${coverage.covered()}/${coverage.size} corpus ${corpus.length} ` +
          `exec/s ${Math.round(executions / seconds)} findings ${findings.length}`,
      );
    }
    if (executions % 1024 === 0 && performance.now() > deadline) break;
  }

  return {
    target: target.name,
    executions,
    seconds: (performance.now() - started) / 1000,
    corpus: corpus.length,
    covered: coverage.covered(),
    slots: coverage.size,
    findings,
  };
}
