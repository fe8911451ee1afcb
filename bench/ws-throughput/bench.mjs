// Frames per second from a loopback room server into a page listener, through
// the host (ws_connect + "ws-message") and through the page's own browser
// WebSocket, side by side in the same web view. Prints both rates and the ratio.
import { WebSocketServer } from '../../e2e/desktop/lib/servers.mjs';
import { Driver } from '../../e2e/desktop/lib/harness.mjs';
import { median } from '../lib/measure.mjs';
import { writeFileSync } from 'node:fs';

const FRAMES = Number(process.env.FRAMES ?? 100_000);
const ROUNDS = Number(process.env.ROUNDS ?? 6);

function frame(i) {
  return `PUBLIC:usuario${i % 50}:mensaje número ${i} con algo de texto para pesar`;
}

const wss = new WebSocketServer({ host: '127.0.0.1', port: 0 });
await new Promise((r) => wss.once('listening', r));
// The whole burst as ready-made WebSocket frames (text, unmasked, as a
// server sends them), written to the TCP socket in one go: sending frame by
// frame through the library took the server about as long as either path
// took to receive, so both rates measured the server rather than the paths.
const bursts = new Map();
function burst(n) {
  if (!bursts.has(n)) {
    const parts = [];
    for (let i = 0; i < n; i++) {
      const body = Buffer.from(frame(i), 'utf8');
      const head = body.length < 126 ? Buffer.from([0x81, body.length]) : Buffer.from([0x81, 126, body.length >> 8, body.length & 0xff]);
      parts.push(head, body);
    }
    bursts.set(n, Buffer.concat(parts));
  }
  return bursts.get(n);
}

wss.on('connection', (socket) => {
  socket.on('message', (data) => {
    const text = data.toString();
    if (!text.startsWith('GO:')) return;
    // `_socket` is the connection's TCP socket (the library's own field).
    socket._socket.write(burst(Number(text.slice(3))));
  });
});
const url = `ws://127.0.0.1:${wss.address().port}`;

const driver = await Driver.start();
const page = await driver.session();
await page.manage().setTimeouts({ script: 600_000 });

const hostRun = (id) =>
  page.executeAsyncScript(
    `const [url, id, n, done] = arguments;
     let count = 0, inOrder = true, start = 0;
     const expect = (i) => 'PUBLIC:usuario' + (i % 50) + ':mensaje número ' + i + ' con algo de texto para pesar';
     const unlisten = [];
     // Each round listens afresh and stops listening at its end, so later
     // rounds do not pay for earlier rounds' listeners.
     window.velmora.listen('ws-status', async (e) => {
       if (e.connection_id !== id || e.status !== 'connected') return;
       start = performance.now();
       await window.velmora.invoke('ws_send', { connectionId: id, message: 'GO:' + n });
     }).then((u) => unlisten.push(u));
     window.velmora.listen('ws-message', (e) => {
       if (e.connection_id !== id) return;
       if (e.data !== expect(count)) inOrder = false;
       if (++count === n) {
         const ms = performance.now() - start;
         unlisten.forEach((u) => u());
         window.velmora.invoke('ws_disconnect', { connectionId: id }).then(() => done({ ms, inOrder }));
       }
     }).then((u) => unlisten.push(u));
     window.velmora.invoke('ws_connect', { connectionId: id, url });`,
    url, id, FRAMES,
  );

const pageRun = () =>
  page.executeAsyncScript(
    `const [url, n, done] = arguments;
     let count = 0, inOrder = true, start = 0;
     const expect = (i) => 'PUBLIC:usuario' + (i % 50) + ':mensaje número ' + i + ' con algo de texto para pesar';
     const ws = new WebSocket(url);
     ws.onopen = () => { start = performance.now(); ws.send('GO:' + n); };
     ws.onmessage = (e) => {
       if (e.data !== expect(count)) inOrder = false;
       if (++count === n) { const ms = performance.now() - start; ws.close(); done({ ms, inOrder }); }
     };
     ws.onerror = () => done({ ms: NaN, inOrder: false, error: 'websocket error' });`,
    url, FRAMES,
  );

const rate = (r) => (FRAMES / r.ms) * 1000;
const rounds = [];
try {
  // Paired rounds in alternating order, so neither path always runs first
  // (warmer caches, a quieter machine); the ratio is taken within each pair.
  for (let round = 0; round < ROUNDS; round++) {
    const hostFirst = round % 2 === 0;
    const first = hostFirst ? await hostRun(`bench-${round}`) : await pageRun();
    const second = hostFirst ? await pageRun() : await hostRun(`bench-${round}`);
    const [h, p] = hostFirst ? [first, second] : [second, first];
    if (!h.inOrder) throw new Error('host events arrived out of order');
    if (!p.inOrder) throw new Error('page WebSocket frames arrived out of order');
    const r = { host: rate(h), page: rate(p), ratio: rate(h) / rate(p), hostFirst };
    rounds.push(r);
    console.log(
      `round ${round + 1} (${hostFirst ? 'host first' : 'page first'}): host ${r.host.toFixed(0)} frames/s,` +
        ` page WebSocket ${r.page.toFixed(0)} frames/s, ratio ${r.ratio.toFixed(2)}`,
    );
  }
  const stats = (xs) => `median ${median(xs).toFixed(0)}, min ${Math.min(...xs).toFixed(0)}, max ${Math.max(...xs).toFixed(0)}`;
  const ratios = rounds.map((r) => r.ratio);
  console.log(`frames per round: ${FRAMES}, rounds: ${ROUNDS}`);
  console.log(`host path:       ${stats(rounds.map((r) => r.host))} frames/s`);
  console.log(`page WebSocket:  ${stats(rounds.map((r) => r.page))} frames/s`);
  console.log(
    `ratio host / page: median ${median(ratios).toFixed(2)}, min ${Math.min(...ratios).toFixed(2)},` +
      ` max ${Math.max(...ratios).toFixed(2)}  (goal: median >= 1.00)`,
  );
  if (process.env.OUT) writeFileSync(process.env.OUT, JSON.stringify({ frames: FRAMES, rounds }, null, 1));
} finally {
  await page.quit().catch(() => {});
  await driver.stop();
  wss.close();
}
