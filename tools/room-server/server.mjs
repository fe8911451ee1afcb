#!/usr/bin/env node
// Command line of the local room server. Prints one JSON line on stdout once
// everything listens, e.g.
//   {"name":"Test","host":"127.0.0.1","port":40123,"udpPort":40124,"url":"ws://127.0.0.1:40123","version":"II","rooms":[...]}
// and runs until SIGINT/SIGTERM or stdin closes (with --stdin-lifetime).

import { parseArgs } from 'node:util';
import { startDemo, startRoomServer } from './index.mjs';

const USAGE = `Usage: node server.mjs [options]
  --port N              WebSocket port (default 0: any free port; demo: 54321)
  --name TEXT           room name (default "Velmora test room")
  --topic TEXT          room topic
  --server-version V    SERVER_INFO version, a Roman numeral such as II (default: none,
                        the room is not product-aware)
  --udp-port N          also answer discovery probes on this UDP port (0: any free port)
  --server-text TEXT    server software text in announcements (e.g. "sb0t 5.43.5")
  --lang N              language code in announcements (default 0)
  --announce IP:PORT    a further server named in announcements (repeatable)
  --redirect IP:PORT[:NAME]  where the "redirect" command sends users
  --password PW:LEVEL   "login PW" gives that level (1 moderator, 2 administrator, 3 host; repeatable)
  --ban NAME            a name on the ban list from the start (repeatable)
  --second-room         also start a second room (version I) as the redirect target
  --bots                add the demo's scripted users to the room
  --demo                the demo: two rooms with scripted users (ports 54321 and 54322)
  --stdin-lifetime      stop when stdin closes (for parent processes that may die)
  --verbose             log to stderr
  --help`;

function fail(message) {
  process.stderr.write(`${message}\n${USAGE}\n`);
  process.exit(2);
}

function parsePort(text, what) {
  if (text === undefined) return undefined;
  if (!/^\d+$/.test(text) || Number(text) > 65535) fail(`invalid ${what}: ${text}`);
  return Number(text);
}

function parseAddress(text, what) {
  const [ip, port, ...rest] = text.split(':');
  const value = parsePort(port, what);
  if (!ip || value === undefined) fail(`invalid ${what}: ${text}`);
  return { ip, port: value, name: rest.join(':') };
}

let values;
try {
  ({ values } = parseArgs({
    options: {
      port: { type: 'string' },
      name: { type: 'string' },
      topic: { type: 'string' },
      'server-version': { type: 'string' },
      'udp-port': { type: 'string' },
      'server-text': { type: 'string' },
      lang: { type: 'string' },
      announce: { type: 'string', multiple: true },
      redirect: { type: 'string' },
      password: { type: 'string', multiple: true },
      ban: { type: 'string', multiple: true },
      'second-room': { type: 'boolean' },
      bots: { type: 'boolean' },
      demo: { type: 'boolean' },
      'stdin-lifetime': { type: 'boolean' },
      verbose: { type: 'boolean' },
      help: { type: 'boolean' },
    },
  }));
} catch (error) {
  fail(error.message);
}

if (values.help) {
  process.stdout.write(`${USAGE}\n`);
  process.exit(0);
}

const log = values.verbose ? (...args) => process.stderr.write(`${args.join(' ')}\n`) : undefined;
const port = parsePort(values.port, 'port');
const udpPort = parsePort(values['udp-port'], 'udp port');

const stoppers = [];
let output;
try {
  if (values.demo) {
    const demo = await startDemo({ port, udpPort, log });
    stoppers.push(() => demo.stop());
    output = { ...demo.rooms[0].info(), rooms: demo.rooms.map((r) => r.info()) };
  } else {
    const { scripted } = values.bots ? { scripted: (await import('./index.mjs')).demoScript() } : { scripted: [] };
    let second = null;
    if (values['second-room']) {
      second = await startRoomServer({ name: `${values.name ?? 'Velmora test room'} II`, version: 'I', log });
      stoppers.push(() => second.stop());
    }
    const redirect = values.redirect ? parseAddress(values.redirect, 'redirect') : null;
    const passwords = {};
    for (const entry of values.password ?? []) {
      const colon = entry.lastIndexOf(':');
      const level = Number(entry.slice(colon + 1));
      if (colon <= 0 || !(level >= 1 && level <= 3)) fail(`invalid password: ${entry}`);
      passwords[entry.slice(0, colon)] = level;
    }
    const main = await startRoomServer({
      name: values.name,
      topic: values.topic ?? '',
      version: values['server-version'] || null,
      port: port ?? 0,
      udpPort,
      serverText: values['server-text'] ?? '',
      lang: values.lang ? Number(values.lang) & 0xff : 0,
      announceServers: (values.announce ?? []).map((a) => parseAddress(a, 'announce address')),
      redirect: redirect
        ? { address: redirect.ip, port: redirect.port, name: redirect.name }
        : second
          ? { address: second.host, port: second.port, name: second.name }
          : null,
      scripted,
      passwords,
      banned: values.ban ?? [],
      log,
    });
    stoppers.push(() => main.stop());
    output = { ...main.info(), rooms: [main.info(), ...(second ? [second.info()] : [])] };
  }
} catch (error) {
  await Promise.allSettled(stoppers.map((stop) => stop()));
  process.stderr.write(`room server failed to start: ${error.message}\n`);
  process.exit(1);
}

process.stdout.write(`${JSON.stringify(output)}\n`);

let stopping = false;
async function shutdown() {
  if (stopping) return;
  stopping = true;
  await Promise.allSettled(stoppers.map((stop) => stop()));
  process.exit(0);
}
process.on('SIGINT', shutdown);
process.on('SIGTERM', shutdown);
if (values['stdin-lifetime']) {
  process.stdin.on('end', shutdown);
  process.stdin.on('close', shutdown);
  process.stdin.resume();
}
