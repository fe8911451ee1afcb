// The web view's own requests take the way out the host was given, loopback
// included: through the SOCKS5 proxy when one is set, nowhere when that
// proxy is down, and a refused configure never drops them back to direct.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { connect } from 'node:net';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { Driver, freePort, invoke, waitFor } from '../lib/harness.mjs';

async function startMicrosocks() {
  const port = await freePort();
  const child = spawn('microsocks', ['-i', '127.0.0.1', '-p', String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  await waitFor(
    () =>
      new Promise((resolve) => {
        const socket = connect(port, '127.0.0.1', () => (socket.destroy(), resolve(true)));
        socket.once('error', () => resolve(false));
      }),
    { what: 'microsocks listening' },
  );
  return { port, log: () => log, stop: async () => (child.kill('SIGTERM'), exited) };
}

describe("the web view's own requests", () => {
  let driver;
  let page;
  let proxy;
  let site;
  const seen = [];

  before(async () => {
    // Every answer closes its connection, so no pooled one outlives a change of way out.
    site = createServer((req, res) => {
      seen.push(req.url);
      res.writeHead(200, { Connection: 'close', 'Content-Type': 'text/plain' }).end('ok');
    });
    await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
    proxy = await startMicrosocks();
    driver = await Driver.start();
    page = await driver.session();
    await waitFor(
      async () =>
        page.executeScript(
          `const hooks = window.__velmoraAutomation;
           return !!hooks && !hooks.startGateWaitingFor().some((h) => h.condition === 'connection-settings');`,
        ),
      { what: 'the connection settings taken by the host' },
    );
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await proxy?.stop();
    await new Promise((resolve) => site?.close(resolve));
  });

  /** Has the page fetch a path of the loopback site; resolves to 'loaded' or 'failed'. */
  const fetchFromPage = (name) =>
    page.executeAsyncScript(
      `const [url, done] = arguments;
       fetch(url, { mode: 'no-cors', cache: 'no-store' }).then(() => done('loaded'), () => done('failed'));`,
      `http://127.0.0.1:${site.address().port}/${name}`,
    );

  test('follow each configure the host takes, and keep to it when one is refused', async () => {
    const deadPort = await freePort();
    const steps = [
      { name: 'direct', configure: { mode: 'direct', host: '', port: 0, username: '' }, taken: true, arrives: true },
      { name: 'socks5', configure: { mode: 'socks5', host: '127.0.0.1', port: proxy.port, username: '' }, taken: true, arrives: true, viaProxy: true },
      { name: 'socks5-down', configure: { mode: 'socks5', host: '127.0.0.1', port: deadPort, username: '' }, taken: true, arrives: false },
      // Refused: the proxy that is down stays in force.
      { name: 'refused', configure: { mode: 'tor', host: '', port: 0, username: '' }, taken: false, arrives: false },
      { name: 'no-server', configure: { mode: 'http', host: '', port: 0, username: '' }, taken: true, arrives: false },
      { name: 'direct-again', configure: { mode: 'direct', host: '', port: 0, username: '' }, taken: true, arrives: true },
    ];
    for (const step of steps) {
      const answer = await invoke(page, 'proxy:configure', step.configure);
      assert.equal(answer.ok, step.taken, `${step.name}: ${JSON.stringify(answer)}`);
      const before = proxy.log().length;
      const outcome = await fetchFromPage(step.name);
      assert.equal(outcome, step.arrives ? 'loaded' : 'failed', step.name);
      assert.equal(seen.includes(`/${step.name}`), step.arrives, `${step.name}: the site saw ${JSON.stringify(seen)}`);
      const tunnelled = proxy.log().slice(before).includes(`connected to 127.0.0.1:${site.address().port}`);
      assert.equal(tunnelled, step.viaProxy === true, `${step.name}: microsocks said ${JSON.stringify(proxy.log().slice(before))}`);
    }
  });
});
