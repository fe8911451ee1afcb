// Builds bench.ts with the interface's own Vite (a Node bundle, as the
// interface's code is bundled for the web view), then runs the bundle in a
// fresh Node process so the memory figures are the benchmark's alone.
//   node bench/ui-dispatch/run.mjs        (env: FRAMES, ROUNDS, MEMORY_PASSES)
import { spawnSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiRoot = path.resolve(here, '../../ui');
const require = createRequire(path.join(uiRoot, 'package.json'));
const { build } = await import(pathToFileURL(require.resolve('vite')).href);

const outDir = await mkdtemp(path.join(os.tmpdir(), 'velmora-ui-dispatch-'));
let status = 1;
try {
  await build({
    root: uiRoot,
    configFile: false,
    logLevel: 'warn',
    ssr: { noExternal: true, target: 'node' },
    build: {
      ssr: path.join(here, 'bench.ts'),
      outDir,
      emptyOutDir: true,
      minify: false,
      rollupOptions: { output: { format: 'esm', entryFileNames: 'bench.mjs' } },
    },
  });
  const entry = path.join(outDir, 'entry.mjs');
  await writeFile(entry, "import { main } from './bench.mjs';\nawait main();\n");
  const child = spawnSync(process.execPath, ['--expose-gc', entry], { stdio: 'inherit', env: process.env });
  status = child.status ?? 1;
} finally {
  await rm(outDir, { recursive: true, force: true });
}
process.exit(status);
