// One chat room speaking the Ares text protocol over WebSocket, as a real room
// server would towards this client: login and user list, public and private
// text, buzz, ignore, personal messages, avatars, room commands, redirect, and
// media relayed as head + blocks. For development, demos and tests only; it
// listens on loopback and nowhere else.

import { WebSocketServer } from 'ws';
import { packet, parseFrame, plainText, romanValue } from './protocol.mjs';
import { ScriptedUser } from './scripted.mjs';
import { gradientPng } from './samples.mjs';
import { moderationCommand } from './moderation.mjs';

export const DEFAULTS = Object.freeze({
  host: '127.0.0.1',
  port: 0,
  name: 'Velmora test room',
  topic: '',
  version: null, // SERVER_INFO version (Roman numeral); null: not product-aware
  redirect: null, // { address, port, name } sent on the redirect command
  redirectCommand: 'redirect',
  passwords: null, // { password: level } that "login <password>" grants
  banned: [], // names banned from the start, in ban-list order
  scripted: [], // scripted users, see scripted.mjs
  maxPieces: 64, // largest piece count a media head may announce
  maxPieceLength: 65536, // UTF-16 units per body piece
  maxTransfersPerUser: 4,
  transferTimeoutMs: 60000,
  maxPayload: 8 * 1024 * 1024, // bytes per WebSocket message
  maxNameLength: 30,
  log: null,
  onFrame: null, // (name, frame) for every text frame a client sends, as received (tests)
});

/** Only loopback may be bound: this server must never be reachable from elsewhere. */
export function assertLoopback(host) {
  const ok = host === '::1' || /^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(host) || host === 'localhost';
  if (!ok) throw new Error(`refusing to bind ${host}: the room server listens on loopback only`);
}

function webFlag(clientName) {
  return /^velmora web/i.test(clientName) ? '1' : '0';
}

function mobileFlag(clientName) {
  return /mobile/i.test(clientName) ? '1' : '0';
}

/** Stored pictures are bare Base64 ('' for none). */
function barePicture(picture) {
  const text = String(picture ?? '');
  if (text === '/default.png') return '';
  if (text.startsWith('data:')) {
    const comma = text.indexOf(',');
    return comma < 0 ? '' : text.slice(comma + 1);
  }
  return text;
}

export class Room {
  constructor(options = {}) {
    this.options = { ...DEFAULTS, ...options };
    assertLoopback(this.options.host);
    this.name = this.options.name;
    this.topic = this.options.topic;
    this.version = this.options.version || null;
    /** Logged-in users by name, in order of arrival (sessions and scripted users). */
    this.users = new Map();
    this.sessions = new Set();
    this.scripted = [];
    this.wss = null;
    this.port = 0;
    this.guestCounter = 0;
    this.idCounter = 0;
    /** Banned names, in the order the ban list numbers them. */
    this.banned = [...(this.options.banned ?? [])];
  }

  log(...args) {
    this.options.log?.(`[${this.name}]`, ...args);
  }

  get mediaLevel() {
    const value = romanValue(this.version);
    return Number.isNaN(value) ? 0 : value;
  }

  get productAware() {
    return !!this.version;
  }

  async start() {
    const { host, port, maxPayload } = this.options;
    this.wss = new WebSocketServer({ host, port, maxPayload, perMessageDeflate: false });
    await new Promise((resolve, reject) => {
      this.wss.once('listening', resolve);
      this.wss.once('error', reject);
    });
    this.wss.on('error', (error) => this.log('server error', error.message));
    this.port = this.wss.address().port;
    this.wss.on('connection', (socket) => this.accept(socket));
    for (const spec of this.options.scripted) {
      const user = new ScriptedUser(this, spec);
      this.scripted.push(user);
      this.addUser(user);
      user.start();
    }
    this.log(`listening on ws://${host}:${this.port}`);
    return this;
  }

  async stop() {
    for (const user of this.scripted) user.stop();
    this.scripted = [];
    for (const session of this.sessions) session.close();
    this.sessions.clear();
    this.users.clear();
    if (this.wss) {
      for (const client of this.wss.clients) client.terminate();
      await new Promise((resolve) => this.wss.close(() => resolve()));
      this.wss = null;
    }
  }

  /** Number of users listed in the room (for announcements). */
  get userCount() {
    return this.users.size;
  }

  accept(socket) {
    const session = new Session(this, socket);
    this.sessions.add(session);
    socket.on('message', (data, isBinary) => {
      if (isBinary) return;
      try {
        const frame = data.toString('utf8');
        this.options.onFrame?.(session.name ?? '', frame);
        session.handle(frame);
      } catch (error) {
        // A bad frame must never take the room down.
        this.log('handler failed', error?.message ?? error);
      }
    });
    socket.on('close', () => this.drop(session));
    socket.on('error', () => this.drop(session));
  }

  drop(session) {
    if (!this.sessions.delete(session)) return;
    session.close();
    if (session.loggedIn && this.users.get(session.name) === session) {
      this.users.delete(session.name);
      this.broadcast(packet('PART', session.name), session);
      this.log(`${session.name} parted`);
    }
  }

  uniqueName(wanted) {
    let base = plainText(wanted).slice(0, this.options.maxNameLength);
    if (!base) base = `guest${++this.guestCounter}`;
    let name = base;
    for (let n = 1; this.users.has(name); n++) name = `${base}${n}`;
    return name;
  }

  addUser(user) {
    user.id = this.idCounter++;
    this.users.set(user.name, user);
  }

  /** The USERLIST / USERINFO entry (and, with `join`, the JOIN / JOININFO packet) for a user. */
  userPacket(user, join) {
    if (!this.productAware) return packet(join ? 'JOIN' : 'USERLIST', user.name, String(user.level));
    return packet(
      join ? 'JOININFO' : 'USERINFO',
      user.name,
      user.personalMessage,
      user.avatar,
      user.clientName,
      String(user.level),
      webFlag(user.clientName),
      mobileFlag(user.clientName),
    );
  }

  /** Sends to every listed user except `except` and those who ignore `from`. */
  broadcast(frame, except = null, from = null) {
    for (const user of this.users.values()) {
      if (user === except) continue;
      if (from && user.ignores.has(from.name)) continue;
      user.deliver(frame, from);
    }
  }

  /** Changes a user's level and tells everyone (UPDATE). For tests and scripts. */
  setLevel(name, level) {
    const user = this.users.get(name);
    if (!user) return false;
    user.level = level;
    this.broadcast(packet('UPDATE', name, String(level)));
    return true;
  }

  /** A server notice to everyone (SOCKET_MESSAGE). */
  notice(text) {
    this.broadcast(packet('SOCKET_MESSAGE', text));
  }

  /** Sends a raw frame to one user by name (for tests that need hostile input). */
  sendRaw(name, frame) {
    const user = this.users.get(name);
    if (!user) return false;
    user.deliver(frame, null);
    return true;
  }

  // --- what users do ------------------------------------------------------

  /** A muzzled user's public line or emote reaches nobody; the user is told. */
  muzzled(from) {
    if (from.muzzled) from.deliver(packet('NOSUCH', 'You are muzzled'), null);
    return from.muzzled === true;
  }

  publicText(from, text) {
    if (text === '' || this.muzzled(from)) return;
    this.broadcast(packet('PUBLIC', from.name, text), null, from);
  }

  emote(from, text) {
    if (text === '' || this.muzzled(from)) return;
    this.broadcast(packet('EMOTE', from.name, text), null, from);
  }

  /** Delivers `frame` to the named user; OFFLINE to the sender when absent. Ignored senders are dropped silently. */
  toUser(from, targetName, frame) {
    const target = this.users.get(targetName);
    if (!target) {
      from.deliver(packet('OFFLINE', targetName), null);
      return;
    }
    if (target.ignores.has(from.name)) return;
    target.deliver(frame, from);
  }

  privateText(from, targetName, text) {
    this.toUser(from, targetName, packet('PM', from.name, text));
  }

  buzz(from, targetName) {
    this.toUser(from, targetName, packet('BUZZ', from.name));
  }

  setPersonalMessage(from, text) {
    from.personalMessage = text;
    this.broadcast(packet('PERSMSG', from.name, text));
  }

  setAvatar(from, picture) {
    from.avatar = barePicture(picture);
    this.broadcast(packet('AVATAR', from.name, from.avatar));
  }

  /** A whole public clip or picture, relayed as a head and its blocks. */
  publicMedia(from, tag, blocks) {
    const head = packet(`${tag}_HEAD`, from.name, String(blocks.length));
    for (const user of this.users.values()) {
      if (user.ignores.has(from.name)) continue;
      user.deliver(head, from);
      for (const block of blocks) user.deliver(packet(`${tag}_BLOCK`, block), from);
    }
  }

  /** A whole private clip or picture, relayed to the peer as PM head and blocks. */
  privateMedia(from, targetName, tag, blocks) {
    const target = this.users.get(targetName);
    if (!target) {
      from.deliver(packet('OFFLINE', targetName), null);
      return;
    }
    if (target.ignores.has(from.name)) return;
    target.deliver(packet(`PM_${tag}_HEAD`, from.name, String(blocks.length)), from);
    for (const block of blocks) target.deliver(packet(`PM_${tag}_BLOCK`, from.name, block), from);
  }

  command(from, text) {
    if (moderationCommand(this, from, text)) return;
    const trimmed = text.trim();
    const [word = '', ...rest] = trimmed.split(/\s+/);
    const argument = rest.join(' ');
    const say = (line) => from.deliver(packet('NOSUCH', line), null);
    switch (word.toLowerCase()) {
      case 'help':
        say('Commands: help, users, topic, notice <text>, picture, ' + this.options.redirectCommand);
        return;
      case 'users':
        say(`Users here: ${[...this.users.keys()].join(', ')}`);
        return;
      case 'topic':
        say(this.topic ? `Topic: ${this.topic}` : 'No topic set');
        return;
      case 'notice':
        from.deliver(packet('SOCKET_MESSAGE', argument), null);
        return;
      case 'picture':
        // A whole picture in one packet, as some rooms send animated pictures.
        from.deliver(packet('SCRIBBLE_GIF', this.name, `data:image/png;base64,${gradientPng(64, 64, 120).toString('base64')}`), null);
        return;
      default:
        if (word.toLowerCase() === this.options.redirectCommand.toLowerCase()) {
          const target = this.options.redirect;
          if (!target) {
            say('This room has nowhere to send you');
            return;
          }
          from.deliver(packet('REDIRECT', target.address, String(target.port), target.name ?? ''), null);
          return;
        }
        say(`Unknown command: ${word}`);
    }
  }
}

/** One client connection; becomes a listed user after LOGIN. */
class Session {
  constructor(room, socket) {
    this.room = room;
    this.socket = socket;
    this.loggedIn = false;
    this.name = '';
    this.level = 0;
    this.muzzled = false;
    this.personalMessage = '';
    this.avatar = '';
    this.clientName = '';
    this.ignores = new Set();
    /** Media transfers being received, by kind and transfer id. */
    this.transfers = new Map();
  }

  deliver(frame) {
    if (this.socket.readyState === this.socket.OPEN) this.socket.send(frame);
  }

  close() {
    for (const transfer of this.transfers.values()) clearTimeout(transfer.timer);
    this.transfers.clear();
  }

  handle(frame) {
    const parsed = parseFrame(frame);
    if (!parsed) return;
    const { keyword, fields } = parsed;
    if (!this.loggedIn) {
      if (keyword === 'LOGIN') this.login(fields);
      return;
    }
    const room = this.room;
    const f = (i) => fields[i] ?? '';
    switch (keyword) {
      case 'PING':
        return;
      case 'PUBLIC':
        return room.publicText(this, f(0));
      case 'EMOTE':
        return room.emote(this, f(0));
      case 'COMMAND':
        return room.command(this, f(0));
      case 'LAG': {
        const sent = Number(f(0).trim());
        if (Number.isFinite(sent)) this.deliver(packet('NOSUCH', `Lag: ${Math.max(0, Date.now() - sent)} ms`));
        return;
      }
      case 'PM':
        if (fields.length >= 2 && f(0)) room.privateText(this, f(0), f(1));
        return;
      case 'BUZZ':
        if (f(0)) room.buzz(this, f(0));
        return;
      case 'IGNORE':
        if (!f(0)) return;
        if (f(1) === '1') this.ignores.add(f(0));
        else this.ignores.delete(f(0));
        return;
      // The name fields of PERMSG, AVATAR and the media packets claim a
      // sender; the room always uses the session's own name instead.
      case 'PERMSG':
        return room.setPersonalMessage(this, f(1));
      case 'AVATAR':
        return room.setAvatar(this, f(1));
      case 'AUDIO':
      case 'SCRIBBLE':
        if (room.productAware && f(1)) room.publicMedia(this, keyword, [f(1)]);
        return;
      case 'CUSTOM_DATA_HEAD':
        return this.startTransfer('public', '', f(1), f(2));
      case 'PM_CUSTOM_DATA_HEAD':
        return this.startTransfer('private', f(0), f(1), f(2));
      case 'CUSTOM_DATA_BODY':
        return this.addPiece('public', f(0), f(1), f(2));
      case 'PM_CUSTOM_DATA_BODY':
        return this.addPiece('private', f(0), f(1), f(2));
      default:
        return;
    }
  }

  login(fields) {
    const room = this.room;
    const f = (i) => fields[i] ?? '';
    this.name = room.uniqueName(f(2));
    if (room.banned.includes(this.name)) {
      this.deliver(packet('NOSUCH', 'You are banned from this room'));
      this.socket.close();
      return;
    }
    this.clientName = plainText(f(4)).slice(0, 64);
    this.personalMessage = f(5);
    this.avatar = barePicture(f(6));
    this.loggedIn = true;

    this.deliver(packet('ACK'));
    if (room.version) this.deliver(packet('SERVER_INFO', room.version));
    room.addUser(this);
    for (const user of room.users.values()) this.deliver(room.userPacket(user, false));
    this.deliver(packet('USERLIST_END'));
    if (room.topic) this.deliver(packet('NOSUCH', `Topic: ${room.topic}`));
    room.broadcast(room.userPacket(this, true), this);
    room.log(`${this.name} logged in (${this.clientName || 'unknown client'})`);
    for (const user of room.scripted) user.onJoin(this);
  }

  // --- media in pieces ------------------------------------------------------
  // Pieces are collected until the announced count has arrived and then passed
  // on in one go, so two transfers can never interleave their blocks (blocks
  // carry no transfer id on the receiving side).

  startTransfer(scope, target, id, countText) {
    const room = this.room;
    if (room.mediaLevel < 2) return;
    const count = /^\d+$/.test(countText.trim()) ? Number(countText.trim()) : NaN;
    if (!id || !(count >= 1 && count <= room.options.maxPieces)) return;
    if (scope === 'private' && !target) return;
    const key = `${scope}:${id}`;
    this.dropTransfer(key);
    while (this.transfers.size >= room.options.maxTransfersPerUser) {
      this.dropTransfer(this.transfers.keys().next().value);
    }
    const timer = setTimeout(() => this.dropTransfer(key), room.options.transferTimeoutMs);
    timer.unref?.();
    this.transfers.set(key, { scope, target, count, tag: null, pieces: [], timer });
  }

  addPiece(scope, tag, id, piece) {
    const key = `${scope}:${id}`;
    const transfer = this.transfers.get(key);
    if (!transfer) return;
    if ((tag !== 'AUDIO' && tag !== 'SCRIBBLE') || (transfer.tag && transfer.tag !== tag) ||
        piece.length > this.room.options.maxPieceLength) {
      this.dropTransfer(key);
      return;
    }
    transfer.tag = tag;
    transfer.pieces.push(piece);
    if (transfer.pieces.length < transfer.count) return;
    this.dropTransfer(key);
    if (scope === 'public') this.room.publicMedia(this, tag, transfer.pieces);
    else this.room.privateMedia(this, transfer.target, tag, transfer.pieces);
  }

  dropTransfer(key) {
    const transfer = this.transfers.get(key);
    if (!transfer) return;
    clearTimeout(transfer.timer);
    this.transfers.delete(key);
  }
}
