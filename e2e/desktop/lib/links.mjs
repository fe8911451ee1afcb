// What a laptop's links go through, on loopback: a system bus of our own with
// python-dbusmock's logind (so the program hears PrepareForSleep), and a TCP
// relay in front of a room whose links can be made to die without a word.
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { waitFor } from './harness.mjs';

const run = promisify(execFile);

/**
 * A second dbus-daemon standing in for the system bus, with logind mocked on
 * it. Hand `address` to the program as DBUS_SYSTEM_BUS_ADDRESS.
 */
export async function startSystemBus() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-system-bus.'));
  const address = `unix:path=${path.join(dir, 'bus')}`;
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', `--address=${address}`], { stdio: 'ignore' });
  const env = { ...process.env, DBUS_SYSTEM_BUS_ADDRESS: address };
  // /usr/bin/python3: Debian's, which has the dbusmock module.
  const logind = spawn('/usr/bin/python3', ['-m', 'dbusmock', '--system', '--template', 'logind'], { env, stdio: 'ignore' });
  const call = (...args) => run('gdbus', ['call', '--address', address, ...args]);
  const stop = async () => {
    for (const child of [logind, daemon]) if (child.exitCode === null) child.kill();
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    await waitFor(
      async () => {
        try {
          const { stdout } = await call('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
            '--method', 'org.freedesktop.DBus.NameHasOwner', 'org.freedesktop.login1');
          return stdout.includes('true');
        } catch {
          return false;
        }
      },
      { what: 'logind on the private system bus', timeout: 15_000 },
    );
  } catch (error) {
    await stop();
    throw error;
  }
  return {
    address,
    /** logind's PrepareForSleep: true as the machine goes to sleep, false once it woke. */
    prepareForSleep: (start) =>
      call('--dest', 'org.freedesktop.login1', '--object-path', '/org/freedesktop/login1',
        '--method', 'org.freedesktop.DBus.Mock.EmitSignal', 'org.freedesktop.login1.Manager', 'PrepareForSleep', 'b',
        `[<${start ? 'true' : 'false'}>]`),
    stop,
  };
}

/**
 * A TCP relay on 127.0.0.1 in front of `targetPort`. cut() makes every link
 * it carries now go dead without a word (bytes swallowed both ways, nothing
 * closed), as after a sleep or a change of network; new links carry again.
 */
export async function startLinkRelay(targetPort) {
  const links = new Set();
  const all = [];
  let opened = 0;
  const server = net.createServer((client) => {
    opened += 1;
    const link = { client, server: net.connect(targetPort, '127.0.0.1'), dead: false };
    links.add(link);
    all.push(link);
    const forward = (from, to) => {
      from.on('data', (chunk) => {
        if (!link.dead) to.write(chunk);
      });
      from.on('error', () => {});
      from.on('close', () => {
        if (!link.dead) to.destroy();
        links.delete(link);
      });
    };
    forward(client, link.server);
    forward(link.server, client);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    /** Links opened so far. */
    get opened() {
      return opened;
    },
    cut() {
      for (const link of links) link.dead = true;
    },
    close: () =>
      new Promise((resolve) => {
        for (const link of all) {
          link.client.destroy();
          link.server.destroy();
        }
        server.close(() => resolve());
      }),
  };
}
