#!/usr/bin/env node
// The browser layer: the built interface (ui/dist, built beforehand) served on
// 127.0.0.1, driven in Chromium through Playwright by the node:test suites of
// e2e/tests/. Room servers are started by the suites themselves, on loopback.
//   node e2e/run.mjs [--junit FILE] [test files…]
// Screenshots go to build/test-results/browser/. Exits non-zero on failure.
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { DIST, UI } from './lib/harness.mjs';
import { startStaticServer } from './lib/static-server.mjs';

const { values, positionals } = parseArgs({ options: { junit: { type: 'string' } }, allowPositionals: true });
const tests = positionals.length
  ? positionals
  : readdirSync(path.join(UI, 'e2e/tests'))
      .filter((f) => f.endsWith('.test.mjs'))
      .sort()
      .map((f) => path.join('e2e/tests', f));

const server = await startStaticServer(DIST);
const reporters = ['--test-reporter=spec', '--test-reporter-destination=stdout'];
if (values.junit) reporters.push('--test-reporter=junit', `--test-reporter-destination=${path.resolve(values.junit)}`);

const child = spawn(process.execPath, ['--test', '--test-concurrency=1', '--test-timeout=120000', ...reporters, ...tests], {
  cwd: UI,
  stdio: 'inherit',
  env: { ...process.env, VELMORA_E2E_ORIGIN: server.origin },
});
const stop = (signal) => child.kill(signal);
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
const code = await new Promise((resolve) => child.on('exit', (c, signal) => resolve(c ?? (signal ? 1 : 0))));
await server.close();
process.exit(code);
