// Loopback servers the desktop tests talk to.
import { spawn, execFile } from 'node:child_process';
import http from 'node:http';
import { promisify } from 'node:util';
import { WebSocketServer } from 'ws';
import { waitFor } from './harness.mjs';

const run = promisify(execFile);

/** A WebSocket server on 127.0.0.1 that records connections and texts. */
export async function startEchoRoom() {
  const wss = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await new Promise((r) => wss.once('listening', r));
  const state = { connections: 0, received: [], sockets: new Set() };
  wss.on('connection', (socket, request) => {
    state.connections += 1;
    state.sockets.add(socket);
    socket.on('message', (data, isBinary) => {
      if (!isBinary) state.received.push(data.toString());
    });
    socket.on('close', () => state.sockets.delete(socket));
    state.lastPath = request.url;
  });
  return {
    wss,
    state,
    url: `ws://127.0.0.1:${wss.address().port}`,
    broadcast(text) {
      for (const s of state.sockets) s.send(text);
    },
    close: () => new Promise((r) => {
      for (const s of state.sockets) s.terminate();
      wss.close(() => r());
    }),
  };
}

/** A plain HTTP server on 127.0.0.1 serving fixed pages. */
export async function startPages(pages) {
  const server = http.createServer((req, res) => {
    const body = pages[req.url.split('?')[0]];
    if (body === undefined) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(body);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}

/** A room-list service on 127.0.0.1 naming the given seeds; it allows any origin, as the page's is velmora://. */
export async function startRoomList(entries) {
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push({ url: req.url, origin: req.headers.origin, accept: req.headers.accept });
    const headers = { 'access-control-allow-origin': '*', 'content-type': 'application/json' };
    if (req.url === '/api/v1/rooms') res.writeHead(200, headers).end(JSON.stringify({ items: entries }));
    else res.writeHead(404, headers).end('[]');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/api/v1/rooms`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/** The notification daemon of the private session bus, recording every call. */
export async function startNotificationRecorder(logFile) {
  const child = spawn('/usr/bin/python3', ['-m', 'dbusmock', '--session', '-t', 'notification_daemon', '-l', logFile], {
    stdio: 'ignore',
  });
  await waitFor(async () => {
    try {
      const { stdout } = await run('dbus-send', [
        '--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.Notifications',
      ]);
      return stdout.includes('boolean true');
    } catch {
      return false;
    }
  }, { what: 'the recording notification daemon', timeout: 15_000, interval: 100 });
  return { stop: () => child.kill('SIGTERM') };
}
export { WebSocketServer } from 'ws';

/**
 * UDP room announcers on 127.0.0.1: each answers the one-byte probe 0x02 with
 * a 0x03 announcement of its room, naming the servers in `names` (ports).
 */
export async function startAnnouncers(rooms) {
  const { createSocket } = await import('node:dgram');
  const sockets = [];
  const probes = new Map();
  for (const room of rooms) {
    const socket = createSocket('udp4');
    await new Promise((r) => socket.bind(0, '127.0.0.1', r));
    room.udpPort = socket.address().port;
    probes.set(room.udpPort, 0);
    sockets.push({ socket, room });
  }
  const text = (s) => {
    const bytes = Buffer.from(s, 'utf8');
    const len = Buffer.alloc(2);
    len.writeUInt16LE(bytes.length);
    return Buffer.concat([len, bytes]);
  };
  for (const { socket, room } of sockets) {
    socket.on('message', (msg, from) => {
      if (msg.length !== 1 || msg[0] !== 0x02) return;
      probes.set(room.udpPort, probes.get(room.udpPort) + 1);
      const head = Buffer.alloc(5);
      head[0] = 0x03;
      head.writeUInt16LE(room.port, 1);
      head.writeUInt16LE(room.users, 3);
      const names = (room.names ?? []).map((i) => rooms[i].udpPort);
      const servers = Buffer.alloc(1 + names.length * 6);
      servers[0] = names.length;
      names.forEach((port, i) => {
        Buffer.from([127, 0, 0, 1]).copy(servers, 1 + i * 6);
        servers.writeUInt16LE(port, 5 + i * 6);
      });
      const packet = Buffer.concat([head, text(room.name), text(room.topic), Buffer.from([room.lang]), text(room.version), servers]);
      socket.send(packet, from.port, from.address);
    });
  }
  return {
    probes,
    close: () => Promise.all(sockets.map(({ socket }) => new Promise((r) => socket.close(r)))),
  };
}
