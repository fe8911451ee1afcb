import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import dgram from 'node:dgram';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { describe, it } from 'node:test';
import { buildAnnouncement, startDemo, startRoomServer } from '../index.mjs';
import { TestClient } from './client.mjs';

/** Reads an announcement the way a discovery client does (bytes after the type byte). */
function readAnnouncement(buffer) {
  assert.equal(buffer[0], 0x03);
  const body = buffer.subarray(1);
  let at = 4;
  const text = () => {
    const length = body.readUInt16LE(at);
    const value = body.subarray(at + 2, at + 2 + length).toString('utf8');
    at += 2 + length;
    return value;
  };
  const room = { port: body.readUInt16LE(0), users: body.readUInt16LE(2), name: text(), topic: text() };
  room.lang = body[at++];
  room.version = text();
  const count = body[at++];
  room.servers = [];
  for (let i = 0; i < count; i++) {
    room.servers.push({ ip: [...body.subarray(at, at + 4)].join('.'), port: body.readUInt16LE(at + 4) });
    at += 6;
  }
  assert.equal(at, body.length, 'no trailing bytes');
  return room;
}

async function probe(port, payload = Buffer.from([0x02]), waitMs = 3000) {
  const socket = dgram.createSocket('udp4');
  await new Promise((resolve) => socket.bind(0, '127.0.0.1', resolve));
  try {
    const reply = once(socket, 'message', { signal: AbortSignal.timeout(waitMs) }).then(([message]) => message);
    socket.send(payload, port, '127.0.0.1');
    return await reply;
  } finally {
    socket.close();
  }
}

describe('UDP announcer', () => {
  it('lays out the announcement fields little-endian with length-prefixed UTF-8 texts', () => {
    const bytes = buildAnnouncement({
      port: 8016,
      users: 3,
      name: 'Test',
      topic: '',
      lang: 0,
      version: '',
      servers: [],
    });
    // type, port 8016, users 3, name "Test", empty topic, lang 0, empty version, no servers
    assert.deepEqual(
      [...bytes],
      [0x03, 0x50, 0x1f, 0x03, 0x00, 0x04, 0x00, ...Buffer.from('Test'), 0, 0, 0, 0, 0, 0],
    );
  });

  it('answers a probe with the room, its users and the servers it knows; ignores other datagrams', async () => {
    const server = await startRoomServer({
      name: 'Sala ñ',
      topic: '\u000304Bienvenidos',
      version: 'II',
      udpPort: 0,
      serverText: 'sb0t 5.43.5',
      lang: 10,
      announceServers: [{ ip: '127.0.0.1', port: 5000 }, { ip: '127.0.0.2', port: 5001 }],
      scripted: [{ name: 'bot' }],
    });
    try {
      const alice = await TestClient.connect(server.url);
      await alice.login('alice');
      const room = readAnnouncement(await probe(server.udpPort));
      assert.deepEqual(room, {
        port: server.port,
        users: 2,
        name: 'Sala ñ',
        topic: '\u000304Bienvenidos',
        lang: 10,
        version: 'sb0t 5.43.5',
        servers: [
          { ip: '127.0.0.1', port: 5000 },
          { ip: '127.0.0.2', port: 5001 },
        ],
      });
      alice.close();

      await assert.rejects(probe(server.udpPort, Buffer.from([0x02, 0x00]), 300), /aborted|timeout/i);
      await assert.rejects(probe(server.udpPort, Buffer.from([0x03]), 300), /aborted|timeout/i);
      assert.equal(server.announcer.probes, 1);
    } finally {
      await server.stop();
    }
  });

  it('demo: each room names the other, and the redirect command leads to the second room', async () => {
    const demo = await startDemo({ port: 0, udpPort: 0 });
    try {
      const [first, second] = demo.rooms;
      const a = readAnnouncement(await probe(first.udpPort));
      const b = readAnnouncement(await probe(second.udpPort));
      assert.deepEqual(a.servers, [{ ip: '127.0.0.1', port: second.udpPort }]);
      assert.deepEqual(b.servers, [{ ip: '127.0.0.1', port: first.udpPort }]);
      assert.equal(a.name, 'Velmora Demo');
      assert.equal(a.users, 2); // the two scripted users

      const client = await TestClient.connect(first.url);
      await client.login('visitor');
      client.send('COMMAND:redirect');
      const redirect = await client.waitFor((p) => p.keyword === 'REDIRECT');
      assert.deepEqual(redirect.fields, ['127.0.0.1', String(second.port), 'Velmora Demo II']);
      client.close();
    } finally {
      await demo.stop();
    }
  });
});

describe('command line', () => {
  it('prints the chosen ports as one JSON line and serves until terminated', async () => {
    const script = fileURLToPath(new URL('../server.mjs', import.meta.url));
    const child = spawn(process.execPath, [script, '--port', '0', '--name', 'CLI room', '--udp-port', '0', '--server-version', 'II', '--second-room'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    try {
      let output = '';
      const line = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no output')), 10000);
        child.stdout.on('data', (chunk) => {
          output += chunk;
          const newline = output.indexOf('\n');
          if (newline >= 0) {
            clearTimeout(timer);
            resolve(output.slice(0, newline));
          }
        });
        child.once('exit', (code) => reject(new Error(`exited with ${code}`)));
      });
      const info = JSON.parse(line);
      assert.equal(info.name, 'CLI room');
      assert.equal(info.host, '127.0.0.1');
      assert.ok(info.port > 0 && info.udpPort > 0);
      assert.equal(info.rooms.length, 2);

      const client = await TestClient.connect(info.url);
      await client.login('cli');
      assert.deepEqual(client.of('SERVER_INFO')[0].fields, ['II']);
      client.send('COMMAND:redirect');
      const redirect = await client.waitFor((p) => p.keyword === 'REDIRECT');
      assert.deepEqual(redirect.fields, ['127.0.0.1', String(info.rooms[1].port), 'CLI room II']);
      client.close();
      assert.ok(readAnnouncement(await probe(info.udpPort)).name === 'CLI room');
    } finally {
      child.kill('SIGTERM');
      const [code] = child.exitCode === null ? await once(child, 'exit') : [child.exitCode];
      assert.equal(code, 0);
    }
  });
});
