// Frames per second from a loopback room server into a page listener, through
// the host (ws_connect + "ws-message") and through the page's own browser
// WebSocket, side by side in the same web view. Prints both rates and the ratio.
import { WebSocketServer } from '../../e2e/desktop/lib/servers.mjs';
import { Driver } from '../../e2e/desktop/lib/harness.mjs';

const FRAMES = Number(process.env.FRAMES ?? 100_000);
const ROUNDS = Number(process.env.ROUNDS ?? 3);

function frame(i) {
  return `PUBLIC:usuario${i % 50}:mensaje número ${i} con algo de texto para pesar`;
}

const wss = new WebSocketServer({ host: '127.0.0.1', port: 0 });
await new Promise((r) => wss.once('listening', r));
wss.on('connection', (socket) => {
  socket.on('message', (data) => {
    const text = data.toString();
    if (!text.startsWith('GO:')) return;
    const n = Number(text.slice(3));
    for (let i = 0; i < n; i++) socket.send(frame(i));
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
     window.velmora.listen('ws-status', async (e) => {
       if (e.connection_id !== id || e.status !== 'connected') return;
       start = performance.now();
       await window.velmora.invoke('ws_send', { connectionId: id, message: 'GO:' + n });
     });
     window.velmora.listen('ws-message', (e) => {
       if (e.connection_id !== id) return;
       if (e.data !== expect(count)) inOrder = false;
       if (++count === n) {
         const ms = performance.now() - start;
         window.velmora.invoke('ws_disconnect', { connectionId: id }).then(() => done({ ms, inOrder }));
       }
     });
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
let hostBest = 0;
let pageBest = 0;
try {
  for (let round = 0; round < ROUNDS; round++) {
    const h = await hostRun(`bench-${round}`);
    const p = await pageRun();
    if (!h.inOrder) throw new Error('host events arrived out of order');
    hostBest = Math.max(hostBest, rate(h));
    pageBest = Math.max(pageBest, rate(p));
    console.log(`round ${round + 1}: host ${rate(h).toFixed(0)} frames/s, page WebSocket ${rate(p).toFixed(0)} frames/s`);
  }
  console.log(`frames per round: ${FRAMES}`);
  console.log(`host path (best):           ${hostBest.toFixed(0)} frames/s`);
  console.log(`page WebSocket (best):      ${pageBest.toFixed(0)} frames/s`);
  console.log(`ratio host / page:          ${(hostBest / pageBest).toFixed(2)}  (goal: >= 1.00)`);
} finally {
  await page.quit().catch(() => {});
  await driver.stop();
  wss.close();
}
