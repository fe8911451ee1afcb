// A test client: a ws socket that records every frame and can wait for one.

import WebSocket from 'ws';
import { packet, parseIncoming as parseFrame } from '../lib/protocol.mjs';

export const WAIT_MS = 5000;

export class TestClient {
  static async connect(url) {
    const client = new TestClient(new WebSocket(url));
    await new Promise((resolve, reject) => {
      client.socket.once('open', resolve);
      client.socket.once('error', reject);
    });
    return client;
  }

  constructor(socket) {
    this.socket = socket;
    this.frames = [];
    this.waiters = [];
    this.closed = false;
    socket.on('message', (data) => {
      const frame = data.toString('utf8');
      this.frames.push(frame);
      this.waiters = this.waiters.filter((w) => !w.check());
    });
    socket.on('close', () => {
      this.closed = true;
      this.waiters = this.waiters.filter((w) => !w.check());
    });
  }

  /** Packets received so far, parsed. */
  get packets() {
    return this.frames.map((f) => parseFrame(f));
  }

  of(keyword) {
    return this.packets.filter((p) => p.keyword === keyword);
  }

  send(frame) {
    this.socket.send(frame);
  }

  /** LOGIN as this client's interface builds it; resolves once the user list has ended. */
  async login(name, { personalMessage = '', avatar = '', clientName = 'velmora web v0.1.11' } = {}) {
    this.send(packet('LOGIN', '6000', 'ID' + name, name, 'test agent', clientName, personalMessage || clientName, avatar));
    await this.waitFor((p) => p.keyword === 'USERLIST_END');
  }

  /** Resolves with the first packet since `from` (an index into frames) matching the predicate. */
  waitFor(predicate, { from = 0, timeout = WAIT_MS } = {}) {
    return new Promise((resolve, reject) => {
      const waiter = {
        check: () => {
          for (let i = from; i < this.frames.length; i++) {
            const p = parseFrame(this.frames[i]);
            if (p && predicate(p)) {
              clearTimeout(timer);
              resolve(p);
              return true;
            }
          }
          if (this.closed) {
            clearTimeout(timer);
            reject(new Error('socket closed while waiting'));
            return true;
          }
          return false;
        },
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`timed out; received: ${this.frames.map((f) => f.slice(0, 80)).join(' | ')}`));
      }, timeout);
      if (!waiter.check()) this.waiters.push(waiter);
    });
  }

  /**
   * Round trip through the server (a COMMAND answered by NOSUCH): afterwards
   * everything the server sent this client before handling the marker has arrived.
   */
  async sync() {
    const from = this.frames.length;
    const marker = `marker${Math.random().toString(36).slice(2)}`;
    this.send(`COMMAND:${marker}`);
    await this.waitFor((p) => p.keyword === 'NOSUCH' && p.fields[0].includes(marker), { from });
  }

  /** Packets received since index `from` of frames, parsed, without the sync answers. */
  since(from) {
    return this.frames
      .slice(from)
      .map(parseFrame)
      .filter((p) => p && !(p.keyword === 'NOSUCH' && p.fields[0].startsWith('Unknown command: marker')));
  }

  close() {
    this.socket.close();
  }
}
