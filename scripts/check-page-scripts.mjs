#!/usr/bin/env node
// The scripts the window injects (host/app/page_scripts/*.js): each parses as
// JavaScript as it is written, names only the marks the host fills in
// (host/app/page_scripts.cpp), and can be embedded in a raw string literal
// (embed.cmake). Prints what is wrong and exits 1.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), '../host/app/page_scripts');
const MARKS = {
  'bridge.js': ['__VELMORA_ANSWER_EVENT__', '__VELMORA_CALL_EVENT__'],
  'bridge_port.js': ['__VELMORA_HANDLER__', '__VELMORA_ANSWER_EVENT__', '__VELMORA_CALL_EVENT__', '__VELMORA_TOKEN__'],
  'link_watcher.js': [],
};
const DELIMITER = ')VELMORAJS"';

const problems = [];
const files = readdirSync(DIR).filter((name) => name.endsWith('.js'));
for (const name of files) {
  const source = readFileSync(path.join(DIR, name), 'utf8');
  const filled = MARKS[name];
  if (!filled) {
    problems.push(`${name}: not a page script the host knows (add it to embed.cmake, page_scripts.cpp and this check)`);
    continue;
  }
  try {
    new vm.Script(source, { filename: name });
  } catch (error) {
    problems.push(`${name}: does not parse: ${error.message}`);
  }
  const used = new Set(source.match(/__VELMORA_[A-Z_]+__/g) ?? []);
  for (const mark of used) if (!filled.includes(mark)) problems.push(`${name}: ${mark} is not filled in by the host`);
  for (const mark of filled) if (!used.has(mark)) problems.push(`${name}: the host fills ${mark}, which it no longer has`);
  if (source.includes(DELIMITER)) problems.push(`${name}: holds ${DELIMITER}, which ends the embedded string`);
}
for (const name of Object.keys(MARKS)) if (!files.includes(name)) problems.push(`${name}: missing`);

for (const problem of problems) console.error(problem);
if (problems.length === 0) console.log(`${files.length} page scripts checked`);
process.exit(problems.length === 0 ? 0 : 1);
