// Builds the fuzz targets with the interface's own Vite into a Node bundle,
// instrumenting the parser modules with istanbul's counters on the way, then
// fuzzes each target in this process and reports executions and findings.
//   node fuzz/run.mjs [--runs N] [--seconds S] [--seed N] [--only NAME] [--out DIR]
// Exit status 1 when any target crashed or was slow; crashing inputs are
// written to DIR (default fuzz/findings) as JSON, to become regression cases.
import { createHash } from 'node:crypto';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiRoot = path.resolve(here, '..');
const require = createRequire(path.join(uiRoot, 'package.json'));
const { build } = await import(pathToFileURL(require.resolve('vite')).href);
const { createInstrumenter } = require('istanbul-lib-instrument');

const { values: args } = parseArgs({
  options: {
    runs: { type: 'string', default: '10000000' },
    seconds: { type: 'string', default: '0' },
    seed: { type: 'string', default: String(Date.now() % 2 ** 31) },
    only: { type: 'string' },
    out: { type: 'string', default: path.join(here, 'findings') },
  },
});

const COVERAGE_VARIABLE = '__velmoraFuzzCoverage';
/** The modules whose branches guide the fuzzer: the two parsers and what they call. */
const INSTRUMENTED = ['protocol/parser.ts', 'chat/parseAresMessages.ts', 'chat/emoticons.ts', 'chat/pictures.ts', 'chat/palettes.ts'].map((file) =>
  path.join(uiRoot, file),
);

function instrumentParsers() {
  const instrumenter = createInstrumenter({ coverageVariable: COVERAGE_VARIABLE, esModules: true, compact: true, produceSourceMap: false });
  return {
    name: 'velmora-fuzz-instrument',
    enforce: 'post',
    transform(code, id) {
      const file = id.split('?')[0];
      if (!INSTRUMENTED.includes(file)) return null;
      return { code: instrumenter.instrumentSync(code, file), map: null };
    },
  };
}

const outDir = await mkdtemp(path.join(os.tmpdir(), 'velmora-fuzz-'));
let status = 0;
try {
  await build({
    root: uiRoot,
    configFile: false,
    logLevel: 'warn',
    plugins: [instrumentParsers()],
    ssr: { noExternal: true, target: 'node' },
    build: {
      ssr: path.join(here, 'targets.ts'),
      outDir,
      emptyOutDir: true,
      minify: false,
      rollupOptions: { output: { format: 'esm', entryFileNames: 'targets.mjs' } },
    },
  });
  const { targets, fuzz } = await import(pathToFileURL(path.join(outDir, 'targets.mjs')).href);
  const files = Object.values(globalThis[COVERAGE_VARIABLE] ?? {});
  if (files.length === 0) throw new Error('no instrumented module was loaded');

  const chosen = targets.filter((t) => !args.only || t.name === args.only);
  if (chosen.length === 0) throw new Error(`no target named ${args.only}`);
  const summary = [];
  for (const target of chosen) {
    console.log(`fuzzing ${target.name}: up to ${args.runs} executions, seed ${args.seed}`);
    const result = fuzz(target, files, {
      runs: Number(args.runs),
      seconds: Number(args.seconds),
      seed: Number(args.seed),
      reportEvery: 500_000,
      report: (line) => console.log(line),
    });
    for (const finding of result.findings) {
      status = 1;
      await mkdir(args.out, { recursive: true });
      const digest = createHash('sha1').update(finding.input).digest('hex').slice(0, 12);
      const file = path.join(args.out, `${target.name}-${finding.kind}-${digest}.json`);
      await writeFile(
        file,
        `${JSON.stringify({ target: target.name, kind: finding.kind, input: finding.input, message: finding.message }, null, 2)}\n`,
      );
      console.log(
        `${finding.kind.toUpperCase()} in ${target.name}: ${finding.message.split('\n')[0]}\n  input ${JSON.stringify(finding.input).slice(0, 300)}\n  saved ${file}`,
      );
    }
    summary.push(result);
  }
  console.log('\ntarget              executions   seconds   exec/s  coverage      corpus  crashes  slow');
  for (const r of summary) {
    const crashes = r.findings.filter((f) => f.kind === 'crash').length;
    const slow = r.findings.filter((f) => f.kind === 'slow').length;
    console.log(
      `${r.target.padEnd(18)} ${String(r.executions).padStart(11)} ${r.seconds.toFixed(1).padStart(9)} ${String(Math.round(r.executions / r.seconds)).padStart(8)}  ` +
        `${`${r.covered}/${r.slots}`.padEnd(12)} ${String(r.corpus).padStart(6)} ${String(crashes).padStart(8)} ${String(slow).padStart(5)}`,
    );
  }
} catch (error) {
  console.error(error);
  status = 2;
} finally {
  await rm(outDir, { recursive: true, force: true });
}
process.exit(status);
