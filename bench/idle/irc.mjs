// The native peer of bench/idle: Debian's HexChat in IRC channels of a local
// ngircd, both on loopback and both run as an unprivileged user (HexChat
// refuses root), with channel members played by plain IRC connections.
import { spawn, spawnSync } from 'node:child_process';
import { chownSync, copyFileSync, existsSync, mkdirSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';

/** The unprivileged user both programs run as when the bench runs as root. */
export const UID = 65534;
export const GID = 65534;

const has = (command) => spawnSync('sh', ['-c', `command -v ${command}`], { stdio: 'ignore' }).status === 0;

/** Installs Debian's hexchat and ngircd when either is missing. */
export function ensurePackages() {
  if (has('hexchat') && has('ngircd')) return;
  const install = () =>
    spawnSync('apt-get', ['-o', 'DPkg::Lock::Timeout=600', 'install', '-y', '--no-install-recommends', 'hexchat', 'ngircd'], {
      stdio: 'inherit',
      // Installing must not start Debian's own ngircd service.
      env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive', RUNLEVEL: '1' },
    }).status === 0;
  if (install()) return;
  spawnSync('apt-get', ['-o', 'DPkg::Lock::Timeout=600', 'update'], { stdio: 'inherit' });
  if (!install()) throw new Error('could not install hexchat and ngircd');
}

/** A folder the unprivileged user owns. */
export function userDir(dir) {
  mkdirSync(dir, { recursive: true });
  if (process.getuid() === 0) chownSync(dir, UID, GID);
  return dir;
}

function unprivileged(command, args, env) {
  if (process.getuid() !== 0) return spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  return spawn('setpriv', [`--reuid=${UID}`, `--regid=${GID}`, '--clear-groups', command, ...args], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * ngircd on 127.0.0.1 with a config of its own: no limit on connections,
 * joins or penalties (Debian's default allows 10 joins and 5 connections
 * per address), no DNS or ident look-ups.
 */
export async function startNgircd(dir) {
  const port = await freePort();
  userDir(dir);
  const conf = path.join(dir, 'ngircd.conf');
  writeFileSync(
    conf,
    `[Global]
Name = idle.bench.local
Info = bench/idle
Listen = 127.0.0.1
Ports = ${port}
MotdPhrase = "bench"
PidFile = ${path.join(dir, 'ngircd.pid')}
[Limits]
MaxConnections = 0
MaxConnectionsIP = 0
MaxJoins = 0
MaxNickLength = 30
MaxPenaltyTime = 0
MaxListSize = 1000
PingTimeout = 120
PongTimeout = 20
[Options]
DNS = no
Ident = no
PAM = no
MorePrivacy = no
`,
  );
  const child = unprivileged('ngircd', ['--nodaemon', '--config', conf], { PATH: process.env.PATH });
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  const deadline = Date.now() + 10_000;
  for (;;) {
    const ok = await new Promise((resolve) => {
      const s = net.connect(port, '127.0.0.1', () => {
        s.destroy();
        resolve(true);
      });
      s.on('error', () => resolve(false));
    });
    if (ok) break;
    if (child.exitCode !== null || Date.now() > deadline) throw new Error(`ngircd did not start: ${log}`);
    await sleep(100);
  }
  return {
    port,
    child,
    async stop() {
      child.kill('SIGTERM');
      await Promise.race([new Promise((r) => child.once('exit', r)), sleep(3000)]);
    },
  };
}

/** One plain IRC connection: registers, answers PING, joins and speaks. */
class IrcUser {
  constructor(nick, port) {
    this.nick = nick;
    this.port = port;
    this.buffer = '';
    this.waiters = [];
  }

  connect() {
    return new Promise((resolve, reject) => {
      this.socket = net.connect(this.port, '127.0.0.1');
      this.socket.setEncoding('utf8');
      this.socket.setNoDelay(true);
      this.socket.on('error', reject);
      this.socket.on('data', (d) => this.receive(d));
      this.socket.on('connect', () => {
        this.send(`NICK ${this.nick}`);
        this.send(`USER ${this.nick} 0 * :${this.nick}`);
      });
      this.expect((line) => / 001 /.test(line)).then(resolve, reject);
    });
  }

  send(line) {
    this.socket.write(`${line}\r\n`);
  }

  receive(data) {
    this.buffer += data;
    let end;
    while ((end = this.buffer.indexOf('\r\n')) >= 0) {
      const line = this.buffer.slice(0, end);
      this.buffer = this.buffer.slice(end + 2);
      if (line.startsWith('PING ')) this.send(`PONG ${line.slice(5)}`);
      this.waiters = this.waiters.filter((w) => !w.match(line, w));
    }
  }

  /** Resolves with the first line (from now on) that `test` accepts. */
  expect(test, timeout = 60_000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${this.nick}: timed out`)), timeout);
      this.waiters.push({
        match: (line) => {
          if (!test(line)) return false;
          clearTimeout(timer);
          resolve(line);
          return true;
        },
      });
    });
  }

  async join(channels) {
    const left = new Set(channels.map((c) => c.toLowerCase()));
    const done = this.expect((line) => {
      const m = line.match(/ 366 \S+ (\S+) /);
      if (m) left.delete(m[1].toLowerCase());
      return left.size === 0;
    }, 120_000);
    this.send(`JOIN ${channels.join(',')}`);
    await done;
  }

  /** The channels a nickname is in, from WHOIS (319 lines). */
  async channelsOf(nick) {
    const found = [];
    const done = this.expect((line) => {
      const m = line.match(/ 319 \S+ \S+ :(.*)$/);
      if (m) found.push(...m[1].trim().split(/\s+/).map((c) => c.replace(/^[@+]/, '')));
      return / 318 /.test(line);
    });
    this.send(`WHOIS ${nick}`);
    await done;
    return found;
  }

  close() {
    this.socket?.destroy();
  }
}

/** `users` IRC connections, every one in every channel. */
export async function startChannelMembers(port, channels, users) {
  const members = [];
  // A few at a time: ngircd answers each join with the channel's names.
  for (let i = 0; i < users; i += 20) {
    const batch = [];
    for (let j = i; j < Math.min(users, i + 20); j++) batch.push(new IrcUser(`usuario${j}`, port));
    await Promise.all(batch.map((u) => u.connect()));
    await Promise.all(batch.map((u) => u.join(channels)));
    members.push(...batch);
  }
  return {
    members,
    say(user, channel, text) {
      members[user % members.length].send(`PRIVMSG ${channel} :${text}`);
    },
    channelsOf: (nick) => members[0].channelsOf(nick),
    close() {
      for (const m of members) m.close();
    },
  };
}

/**
 * HexChat as the unprivileged user, on the display of this run (its X
 * authority copied to the user's folder), connecting at start to the local
 * ngircd and joining the channels; no plugins, no logs, no network list.
 */
export function startHexChat(dir, { port, nick, channels }) {
  const home = userDir(dir);
  const config = userDir(path.join(home, 'config'));
  writeFileSync(
    path.join(config, 'hexchat.conf'),
    [
      'version = 2.16.1',
      `irc_nick1 = ${nick}`,
      `irc_nick2 = ${nick}_`,
      `irc_nick3 = ${nick}__`,
      `irc_user_name = ${nick}`,
      `irc_real_name = ${nick}`,
      'gui_slist_skip = 1',
      'gui_join_dialog = 0',
      'gui_quit_dialog = 0',
      'gui_tray = 0',
      'irc_logging = 0',
      'text_replay = 0',
      'gui_win_width = 1000',
      'gui_win_height = 700',
      '',
    ].join('\n'),
  );
  writeFileSync(
    path.join(config, 'servlist.conf'),
    ['v=2.16.1', '', 'N=idle', `I=${nick}`, `U=${nick}`, `R=${nick}`, ...channels.map((c) => `J=${c}`), 'E=UTF-8 (Unicode)', 'F=10', 'D=0', `S=127.0.0.1/${port}`, ''].join(
      '\n',
    ),
  );
  const env = { PATH: process.env.PATH, HOME: home, XDG_CONFIG_HOME: home, XDG_DATA_HOME: home, XDG_CACHE_HOME: home, DISPLAY: process.env.DISPLAY, NO_AT_BRIDGE: '1', LANG: 'C.UTF-8' };
  if (process.env.XAUTHORITY) {
    env.XAUTHORITY = path.join(home, 'Xauthority');
    copyFileSync(process.env.XAUTHORITY, env.XAUTHORITY);
  }
  if (process.getuid() === 0) {
    for (const file of ['Xauthority', 'config/hexchat.conf', 'config/servlist.conf']) {
      if (existsSync(path.join(home, file))) chownSync(path.join(home, file), UID, GID);
    }
  }
  const child = unprivileged('hexchat', ['--cfgdir', config, '--no-plugins'], env);
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  return {
    child,
    pid: child.pid,
    log: () => log,
    async stop() {
      child.kill('SIGTERM');
      await Promise.race([new Promise((r) => child.once('exit', r)), sleep(3000)]);
      if (child.exitCode === null) child.kill('SIGKILL');
    },
  };
}
