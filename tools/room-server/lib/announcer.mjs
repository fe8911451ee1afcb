// UDP room announcer: answers a probe (one byte 0x02) with a room announcement
// (0x03, little-endian integers):
//   type u8 | port u16 | users u16 | name (u16 length + UTF-8) | topic (same)
//   | lang u8 | version text (same) | server count u8 | count × (IPv4 4 bytes, port u16)
// The servers listed are further announcers for a crawler to probe.

import dgram from 'node:dgram';
import { isIPv4 } from 'node:net';
import { assertLoopback } from './room.mjs';

export const PROBE = 0x02;
export const ANNOUNCEMENT = 0x03;

function textField(text) {
  const bytes = Buffer.from(String(text ?? ''), 'utf8');
  if (bytes.length > 0xffff) throw new Error('text field too long');
  const out = Buffer.alloc(2 + bytes.length);
  out.writeUInt16LE(bytes.length, 0);
  bytes.copy(out, 2);
  return out;
}

/**
 * Builds one announcement.
 * @param {{port: number, users: number, name: string, topic?: string, lang?: number,
 *          version?: string, servers?: {ip: string, port: number}[]}} room
 */
export function buildAnnouncement(room) {
  const servers = (room.servers ?? []).filter((s) => isIPv4(s.ip)).slice(0, 255);
  const head = Buffer.alloc(5);
  head[0] = ANNOUNCEMENT;
  head.writeUInt16LE(room.port & 0xffff, 1);
  head.writeUInt16LE(Math.min(room.users, 0xffff), 3);
  const entries = Buffer.alloc(1 + servers.length * 6);
  entries[0] = servers.length;
  servers.forEach((server, i) => {
    const at = 1 + i * 6;
    server.ip.split('.').forEach((part, j) => (entries[at + j] = Number(part)));
    entries.writeUInt16LE(server.port & 0xffff, at + 4);
  });
  return Buffer.concat([
    head,
    textField(room.name),
    textField(room.topic ?? ''),
    Buffer.from([(room.lang ?? 0) & 0xff]),
    textField(room.version ?? ''),
    entries,
  ]);
}

export class Announcer {
  /**
   * @param {() => Parameters<typeof buildAnnouncement>[0]} describe  current room data, read per probe
   * @param {{host?: string, port?: number, log?: Function}} options
   */
  constructor(describe, options = {}) {
    this.describe = describe;
    this.host = options.host ?? '127.0.0.1';
    this.requestedPort = options.port ?? 0;
    this.log = options.log ?? null;
    assertLoopback(this.host);
    this.socket = null;
    this.port = 0;
    this.probes = 0;
  }

  async start() {
    const type = this.host.includes(':') ? 'udp6' : 'udp4';
    const socket = dgram.createSocket({ type, reuseAddr: false });
    await new Promise((resolve, reject) => {
      socket.once('error', reject);
      socket.bind(this.requestedPort, this.host, () => {
        socket.off('error', reject);
        resolve();
      });
    });
    socket.on('error', (error) => this.log?.('udp error', error.message));
    socket.on('message', (message, remote) => {
      if (message.length !== 1 || message[0] !== PROBE) return;
      this.probes++;
      try {
        socket.send(buildAnnouncement(this.describe()), remote.port, remote.address);
      } catch (error) {
        this.log?.('announcement failed', error.message);
      }
    });
    this.socket = socket;
    this.port = socket.address().port;
    return this;
  }

  async stop() {
    if (!this.socket) return;
    const socket = this.socket;
    this.socket = null;
    await new Promise((resolve) => socket.close(() => resolve()));
  }
}
