#!/usr/bin/env node
// Writes ui/host/bridgeContract.ts, the interface's types of the bridge, from
// host/bridge/contract.json (the one listing of commands and events that the
// host's suites check the host against).
//   node host/genBridgeContract.mjs          write it when it changed
//   node host/genBridgeContract.mjs --check  exit 1 when it is out of date
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
export const CONTRACT_PATH = resolve(HERE, '../../host/bridge/contract.json');
export const OUTPUT_PATH = resolve(HERE, 'bridgeContract.ts');

const PRIMITIVES = { string: 'string', number: 'number', integer: 'number', boolean: 'boolean', null: 'null' };
const IDENTIFIER = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

/**
 * The TypeScript type of a contract type ("string | null", "'granted' | 'denied'",
 * "HistoryLine[]"); `names` are the records the contract defines.
 */
export function tsType(type, where, names = new Set()) {
  if (typeof type !== 'string' || type.trim() === '') throw new Error(`${where}: a type must be a non-empty string`);
  return type
    .split(' | ')
    .map((alternative) => {
      if (/^'[^'\\]*'$/.test(alternative)) return alternative;
      let base = alternative;
      let lists = '';
      while (base.endsWith('[]')) {
        base = base.slice(0, -2);
        lists += '[]';
      }
      const ts = PRIMITIVES[base] ?? (names.has(base) ? base : undefined);
      if (!ts) throw new Error(`${where}: unknown type '${alternative}'`);
      return ts + lists;
    })
    .join(' | ');
}

function key(name) {
  return IDENTIFIER.test(name) ? name : `'${name}'`;
}

function doc(text, indent) {
  return typeof text === 'string' && text !== '' ? `${indent}/** ${text.replace(/\*\//g, '*\\/')} */\n` : '';
}

function fields(record, where, optionalMarks, names) {
  if (record === null || typeof record !== 'object' || Array.isArray(record)) throw new Error(`${where} must be an object`);
  return Object.entries(record).map(([name, type]) => {
    const optional = optionalMarks && name.endsWith('?');
    const bare = optional ? name.slice(0, -1) : name;
    return `${key(bare)}${optional ? '?' : ''}: ${tsType(type, `${where}.${name}`, names)}`;
  });
}

function declareName(name, where, taken) {
  if (typeof name !== 'string' || !/^[A-Z][A-Za-z0-9]*$/.test(name) || taken.has(name) || name in PRIMITIVES)
    throw new Error(`${where} must be a unique type name`);
  taken.add(name);
}

/** The text of bridgeContract.ts for a parsed contract. */
export function renderContract(contract) {
  const { commands, events, types = {}, refusals = {} } = contract ?? {};
  if (!commands || typeof commands !== 'object') throw new Error('the contract lists no commands');
  if (!events || typeof events !== 'object') throw new Error('the contract lists no events');
  if (typeof types !== 'object' || types === null) throw new Error('types must be an object');
  if (typeof refusals !== 'object' || refusals === null || Array.isArray(refusals)) throw new Error('refusals must be an object');
  const kinds = Object.keys(refusals);
  for (const kind of kinds) if (!/^[a-z][a-z_]*$/.test(kind)) throw new Error(`refusals.${kind}: a kind is written in lower case with underscores`);
  let out =
    '// Generated from host/bridge/contract.json by ui/host/genBridgeContract.mjs\n' +
    '// (npm run gen:bridge, also run by the build). Do not edit: change the contract.\n\n';

  const names = new Set();
  for (const name of Object.keys(types)) declareName(name, `types.${name}`, names);
  for (const [name, event] of Object.entries(events)) declareName(event?.type, `events.${name}.type`, names);

  for (const [name, record] of Object.entries(types)) {
    const lines = fields(record, `types.${name}`, false, names);
    out += `export interface ${name} {\n${lines.map((l) => `  ${l};\n`).join('')}}\n\n`;
  }
  for (const [name, event] of Object.entries(events)) {
    const lines = fields(event.payload, `events.${name}.payload`, false, names);
    out += doc(`Payload of "${name}": ${event.summary ?? ''}`.trim(), '');
    out += `export interface ${event.type} {\n${lines.map((l) => `  ${l};\n`).join('')}}\n\n`;
  }

  out += '/** Every command the host answers: its arguments and the value it answers with. */\n';
  out += 'export interface BridgeCommands {\n';
  for (const [name, command] of Object.entries(commands)) {
    const args = fields(command.args, `commands.${name}.args`, true, names);
    const argsType = args.length ? `{ ${args.join('; ')} }` : 'Record<string, never>';
    out += doc(command.summary, '  ');
    out += `  ${key(name)}: { args: ${argsType}; result: ${tsType(command.result, `commands.${name}.result`, names)} };\n`;
  }
  out += '}\n\n';

  out += '/** Every event the host emits, with its payload. */\n';
  out += 'export interface BridgeEvents {\n';
  for (const [name, event] of Object.entries(events)) out += `  ${key(name)}: ${event.type};\n`;
  out += '}\n\n';

  out += "/** The kinds of refusal the host names on a refused command (the rejected Error's `kind`). */\n";
  out += `export type RefusalKind = ${kinds.length ? kinds.map((k) => `'${k}'`).join(' | ') : 'never'};\n`;
  out += `export const REFUSAL_KINDS: readonly RefusalKind[] = [${kinds.map((k) => `'${k}'`).join(', ')}];\n\n`;

  out +=
    'export type BridgeCommand = keyof BridgeCommands;\n' +
    'export type BridgeEvent = keyof BridgeEvents;\n' +
    "export type CommandArgs<C extends BridgeCommand> = BridgeCommands[C]['args'];\n" +
    "export type CommandResult<C extends BridgeCommand> = BridgeCommands[C]['result'];\n" +
    'export type EventPayload<E extends BridgeEvent> = BridgeEvents[E];\n';
  return out;
}

export function readContract(path = CONTRACT_PATH) {
  return JSON.parse(readFileSync(path, 'utf8'));
}

function current(path) {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return null;
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const text = renderContract(readContract());
  const check = process.argv.includes('--check');
  if (current(OUTPUT_PATH) === text) process.exit(0);
  if (check) {
    console.error(`${OUTPUT_PATH} is out of date: run npm run gen:bridge in ui/`);
    process.exit(1);
  }
  // Written only when it changed, so the build does not see a new file each time.
  writeFileSync(OUTPUT_PATH, text);
  console.log(`wrote ${OUTPUT_PATH}`);
}
