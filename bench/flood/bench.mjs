// The real program joined to a loopback room that floods public lines at a
// given rate for a given time. For each flood length, on a fresh program:
// PSS of each process (UI, web, network) before the flood, at its peak and
// after a settle time; the latency of a bridge call answered and painted
// during the flood (median, p90, max); and the time from the flood's end to
// the newest line on screen. Prints each figure beside its goal, and a table
// of every case side by side at the end.
//
//   FLOODS=20,60   flood lengths in seconds, one fresh program (and profile) each
//   RATE=12000     frames per second
//   SETTLE=25      seconds between catching up (the newest line on screen) and the "after" figure
//   VIEW=shown     one view or several (VIEW=shown,scrolled), each measured for every flood length:
//                  shown: the room view on screen, following the newest line;
//                  scrolled: the room view on screen with the reader scrolled up
//                  (caught up once the "N mensajes nuevos" button counts the whole
//                  flood; then the button's jump to the newest line is timed);
//                  hidden: joined, another page; listener: no room, a page
//                  listener that only counts
//   HISTORY=on     on: the chat history as the program keeps it by default (every line
//                  handed to the host's store); off: "Guardar historial" switched off
//                  before joining; on,off: both. Each case prints what the history
//                  holds afterwards (history_status) and the history notices the window showed.
//   MEMORY=on      on: the web process gives memory back as the program does by default
//                  (VELMORA_WEB_MEMORY_LIMIT as set, else its default); off: the engine's
//                  own policy (VELMORA_WEB_MEMORY_LIMIT=off); on,off: both. Each case
//                  prints the web process's memory as the engine's check counts it and
//                  how long it stayed above the level where caches are dropped.
//   OUT=file.json  also write every sample (for the report's plots)
//   SMAPS_DIR=dir  also write the web process's /proc/PID/smaps before and after each
//                  case, for comparing mapping by mapping
import { readFileSync, writeFileSync } from 'node:fs';
import { packet, startRoomServer } from '../../tools/room-server/index.mjs';
import { Driver, invoke, waitFor } from '../../e2e/desktop/lib/harness.mjs';
import { cpuBetween, footprintKiB, memoryByRole, pidsByRole, quantile, threadCpuByRole } from '../lib/measure.mjs';

const FLOODS = (process.env.FLOODS ?? '20,60').split(',').map(Number).filter((n) => n > 0);
const RATE = Number(process.env.RATE ?? 12_000);
const SETTLE = Number(process.env.SETTLE ?? 25);
const VIEWS = (process.env.VIEW ?? 'shown').split(',').filter(Boolean);
const HISTORIES = (process.env.HISTORY ?? 'on').split(',').filter(Boolean);
for (const h of HISTORIES) if (h !== 'on' && h !== 'off') throw new Error(`HISTORY=${h}: on or off`);
const MEMORIES = (process.env.MEMORY ?? 'on').split(',').filter(Boolean);
for (const m of MEMORIES) if (m !== 'on' && m !== 'off') throw new Error(`MEMORY=${m}: on or off`);
// Where the program starts dropping caches: 30 % of its limit (host/app/web_memory.cpp).
const LIMIT_MIB = /^\d+$/.test(process.env.VELMORA_WEB_MEMORY_LIMIT ?? '') ? Number(process.env.VELMORA_WEB_MEMORY_LIMIT) : 200;
const PURGE_LEVEL_MIB = 0.3 * LIMIT_MIB;
const SMAPS_DIR = process.env.SMAPS_DIR;
const OUT = process.env.OUT;
const TICK_MS = 10;
const SAMPLE_MS = 500;

const mib = (kib) => kib / 1024;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The web processes' memory as the engine's memory-pressure check counts it, in KiB. */
const webFootprint = (root) => pidsByRole(root).web.reduce((sum, pid) => sum + footprintKiB(pid), 0);

function saveSmaps(root, name) {
  if (!SMAPS_DIR) return;
  for (const pid of pidsByRole(root).web) {
    try {
      writeFileSync(`${SMAPS_DIR}/${name}-${pid}.smaps`, readFileSync(`/proc/${pid}/smaps`, 'utf8'));
    } catch {
      // gone meanwhile
    }
  }
}

// A 40-character line, different every time, from one of 20 senders.
const line = (i) => `línea ${String(i).padStart(9, '0')} de la inundación abc`.padEnd(40, '.').slice(0, 40);

async function floodOnce(driver, seconds, VIEW, history, memory) {
  const name = `${seconds}s-${VIEW}-history-${history}-memory-${memory}`;
  const server = await startRoomServer({ name: 'Inundación', topic: 'carga', scripted: [] });
  const roomId = `127.0.0.1:${server.port}`;
  const page = await driver.session();
  await page.manage().setTimeouts({ script: 120_000 });
  // The session's own program, not any other one running from the same binary.
  const root = page.programPid;
  if (!root) throw new Error('program process not found');
  const samples = [];
  let phase = 'before';
  const t0 = Date.now();
  const sampler = setInterval(() => {
    const m = memoryByRole(root);
    samples.push({ t: (Date.now() - t0) / 1000, phase, footprint: webFootprint(root), ...m });
  }, SAMPLE_MS);
  try {
    let nickname = null;
    await waitFor(() => page.executeScript('return !!window.__velmoraAutomation'), { what: 'the automation hooks' });
    if (history === 'off') {
      await page.executeScript(
        `window.__velmoraAutomation.stores.preferences.getState().setPreference({ key: 'saveChatLog', value: false })`,
      );
    }
    // The flood starts once the host's store is configured as asked.
    const wanted = history === 'off' ? 'off' : 'ready';
    await waitFor(async () => (await invoke(page, 'history_status', {})).value?.state === wanted, { what: `the history ${wanted}`, timeout: 20_000 });
    if (VIEW === 'listener') {
      await page.executeAsyncScript(
        `const [url, done] = arguments;
         window.__count = 0;
         window.velmora.listen('ws-message', () => { window.__count++; });
         window.velmora.listen('ws-status', (e) => { if (e.status === 'connected') window.velmora.invoke('ws_send', { connectionId: 'flood', message: 'LOGIN:5:oyente' }); });
         window.velmora.invoke('ws_connect', { connectionId: 'flood', url }).then(() => done(true));`,
        server.url,
      );
      nickname = await waitFor(() => [...server.room.users.keys()][0], { what: 'the login', timeout: 20_000 });
    } else {
      await page.executeScript(
        `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: 'Inundación', ip: '127.0.0.1', port: arguments[1] })`,
        roomId, server.port,
      );
      nickname = await waitFor(() => [...server.room.users.keys()][0], { what: 'the login', timeout: 20_000 });
      const path = VIEW === 'shown' || VIEW === 'scrolled' ? '/chats/chatroom' : '/settings';
      await page.executeScript(
        `window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);
         history.pushState(null, '', arguments[1]);
         dispatchEvent(new PopStateEvent('popstate'));`,
        roomId, path,
      );
    }
    if (VIEW === 'scrolled') {
      // Enough lines to scroll, then the reader goes to the top of the list.
      for (let i = 0; i < 150; i++) server.room.sendRaw(nickname, packet('PUBLIC', 'usuario0', line(i)));
      // The list draws only its newest rows: the lines are all in the store, the
      // last one is drawn, and the list is tall enough to scroll.
      await waitFor(
        () =>
          page.executeScript(
            `const [roomId, last] = arguments;
             const kept = window.__velmoraAutomation.stores.publicChatStore.getState().messages[roomId] || [];
             const list = document.querySelector('[data-testid="message-list"]');
             const rows = list ? list.querySelectorAll('[data-message-type="PUBLICMESSAGE"]') : [];
             return kept.length >= 150 && rows.length > 0 && rows[rows.length - 1].textContent.includes(last) && list.scrollHeight > list.clientHeight;`,
            roomId,
            line(149),
          ),
        { what: 'the lines before the flood' },
      );
      await page.executeScript('document.querySelector(\'[data-testid="message-list"]\').scrollTop = 0');
      await waitFor(() => page.executeScript('return document.querySelector(\'[data-testid="message-list"]\').dataset.following === "false"'), {
        what: 'the list held',
      });
    }
    await sleep(5000);
    const before = memoryByRole(root);
    const footprintBefore = webFootprint(root);
    saveSmaps(root, `${name}-before`);

    // In the page: a bridge call answered and painted every 100 ms, and the
    // moment the flood's last line is in the store and on screen.
    const marker = 'último-' + Math.random().toString(36).slice(2, 10);
    await page.executeScript(
      `const [marker, roomId, view, total] = arguments;
       const probe = (window.__probe = { lat: [], running: true, storeAt: 0, drawnAt: 0 });
       (async () => {
         while (probe.running) {
           const t = performance.now();
           await window.velmora.invoke('ws_active_connections', {});
           await new Promise((r) => requestAnimationFrame(() => r()));
           probe.lat.push(performance.now() - t);
           await new Promise((r) => setTimeout(r, 100));
         }
       })();
       const drawn = () => {
         const rows = document.querySelectorAll('[data-testid="message-list"] [data-message-type="PUBLICMESSAGE"]');
         const last = rows[rows.length - 1];
         return !!last && last.textContent.includes(marker);
       };
       const counted = () => document.querySelector('[data-testid="jump-to-newest"]')?.textContent === total + ' mensajes nuevos';
       probe.watchJump = () => {
         if (drawn()) { probe.jumpMs = Date.now() - probe.jumpStart; return; }
         requestAnimationFrame(probe.watchJump);
       };
       const watchDrawn = () => {
         if (view === 'scrolled' ? counted() : view !== 'shown' || drawn()) { probe.drawnAt = Date.now(); return; }
         requestAnimationFrame(watchDrawn);
       };
       if (view === 'listener') {
         window.velmora.listen('ws-message', (e) => { if (!probe.storeAt && e.data.includes(marker)) { probe.storeAt = Date.now(); probe.drawnAt = probe.storeAt; } });
       } else {
         const store = window.__velmoraAutomation.stores.publicChatStore;
         const stop = store.subscribe((s) => {
           const list = s.messages[roomId] || [];
           const m = list[list.length - 1];
           if (m && m.text.includes(marker)) { probe.storeAt = Date.now(); stop(); requestAnimationFrame(watchDrawn); }
         });
       }`,
      marker, roomId, VIEW, Math.round(RATE * seconds),
    );

    // The history's notices shown in the window (a line it could not keep is told, never lost in silence).
    await page.executeScript(
      `window.__historyNotices = [];
       new MutationObserver((records) => {
         for (const r of records) for (const n of r.addedNodes) {
           const text = n.textContent || '';
           if (text.includes('El historial') && !window.__historyNotices.includes(text)) window.__historyNotices.push(text);
         }
       }).observe(document.body, { childList: true, subtree: true });`,
    );
    phase = 'flood';
    const cpuBefore = threadCpuByRole(root);
    const perTick = RATE * (TICK_MS / 1000);
    const total = Math.round(RATE * seconds);
    let sent = 0;
    const floodStart = Date.now();
    await new Promise((resolve) => {
      const tick = () => {
        const due = Math.min(total, Math.round(((Date.now() - floodStart) / 1000) * RATE + perTick));
        for (; sent < due; sent++) {
          const text = sent === total - 1 ? marker : line(sent);
          server.room.sendRaw(nickname, packet('PUBLIC', `usuario${sent % 20}`, text));
        }
        if (sent >= total) resolve();
        else setTimeout(tick, TICK_MS);
      };
      tick();
    });
    const floodEnd = Date.now();
    phase = 'settle';

    const caught = await waitFor(
      () => page.executeScript('return window.__probe.drawnAt || 0'),
      { what: 'the newest line', timeout: 300_000, interval: 100 },
    );
    const probe = await page.executeScript('window.__probe.running = false; return { lat: window.__probe.lat, storeAt: window.__probe.storeAt };');
    const cpu = cpuBetween(cpuBefore, threadCpuByRole(root));
    let jumpMs = null;
    if (VIEW === 'scrolled') {
      // The reader takes the button to the newest line.
      await page.executeScript(
        `window.__probe.jumpStart = Date.now();
         document.querySelector('[data-testid="jump-to-newest"]').click();
         requestAnimationFrame(window.__probe.watchJump);`,
      );
      jumpMs = await waitFor(() => page.executeScript('return window.__probe.jumpMs || 0'), { what: 'the jump to the newest line', timeout: 30_000, interval: 50 });
    }
    // Settled: SETTLE seconds after the page has caught up (on a loaded
    // machine that can be well after the flood's end).
    const settleUntil = Math.max(floodEnd, caught) + SETTLE * 1000;
    await sleep(Math.max(0, settleUntil - Date.now()));
    const after = memoryByRole(root);
    const footprintAfter = webFootprint(root);
    saveSmaps(root, `${name}-after`);
    phase = 'done';
    const kept = await invoke(page, 'history_status', {});
    const historyNotices = await page.executeScript('return window.__historyNotices || []');
    const peak = samples.filter((s) => s.phase !== 'before').reduce((p, s) => (s.total.pss > p.total.pss ? s : p), before);
    const measured = samples.filter((s) => s.phase !== 'before');
    const footprint = {
      before: footprintBefore,
      peak: Math.max(footprintBefore, ...measured.map((s) => s.footprint)),
      after: footprintAfter,
      // Seconds above the level where the program drops caches (one drop per 10-s check there).
      secondsAbove: (measured.filter((s) => mib(s.footprint) >= PURGE_LEVEL_MIB).length * SAMPLE_MS) / 1000,
      secondsMeasured: (measured.length * SAMPLE_MS) / 1000,
    };
    return {
      view: VIEW, history, memory, footprint, historyStatus: kept.ok ? kept.value : { error: kept.error }, historyNotices,
      seconds, frames: total, floodMs: floodEnd - floodStart, before, peak, after,
      latency: probe.lat, cpu, catchUpMs: caught - floodEnd, storeCatchUpMs: probe.storeAt - floodEnd, jumpMs, samples,
    };
  } finally {
    clearInterval(sampler);
    await page.quit().catch(() => {});
    await server.stop();
  }
}

const fmt = (kib) => mib(kib).toFixed(0).padStart(5);
const pssGrowth = (r) => (r.after.total.pss - r.before.total.pss) / 1024;
/** What the history held after the flood, as the host's store reports it. */
function historyLabel(r) {
  const st = r.historyStatus;
  if (st.error) return `history ${r.history}: status failed (${st.error})`;
  if (st.state !== 'ready') return `history ${r.history} (the store: ${st.state}${st.reason ? `, ${st.reason}` : ''})`;
  const told = r.historyNotices?.length ? `; notices: ${r.historyNotices.map((t) => JSON.stringify(t)).join(', ')}` : '; no history notice';
  return `history ${r.history}: ${st.lines} lines kept, ${(st.bytes / 1048576).toFixed(1)} MiB${told}`;
}

function printCase(r) {
  const lat = r.latency;
  // Each goal line names its case, so a report's table of goal lines reads alone.
  const tag = `[${r.seconds} s, ${r.view}, history ${r.history}, memory ${r.memory}]`;
  console.log(
    `flood ${r.seconds} s at ${RATE}/s (${r.frames} frames in ${(r.floodMs / 1000).toFixed(1)} s), view: ${r.view}, ${historyLabel(r)},` +
      ` memory given back: ${r.memory === 'on' ? `from ${PURGE_LEVEL_MIB.toFixed(0)} MiB` : "the engine's own policy"}`,
  );
  // PSS shares library pages with every other WebKit process on the
  // machine, so it moves with them; the private (unshared) memory beside
  // it moves only with the program itself.
  console.log('  MiB            PSS before   peak  after  change | private before  after  change');
  for (const role of ['ui', 'web', 'network', 'total']) {
    const b = r.before[role];
    const a = r.after[role];
    console.log(
      `  ${role.padEnd(12)} ${fmt(b.pss)}      ${fmt(r.peak[role].pss)}  ${fmt(a.pss)}  ${((a.pss - b.pss) / 1024).toFixed(0).padStart(6)} |` +
        `         ${fmt(b.private)}  ${fmt(a.private)}  ${((a.private - b.private) / 1024).toFixed(0).padStart(6)}`,
    );
  }
  const growPrivate = (r.after.total.private - r.before.total.private) / 1024;
  const fp = r.footprint;
  console.log(
    `  web process as the engine counts it (private anonymous): before ${fmt(fp.before).trim()}, peak ${fmt(fp.peak).trim()},` +
      ` after ${fmt(fp.after).trim()} MiB; at or above ${PURGE_LEVEL_MIB.toFixed(0)} MiB for ${fp.secondsAbove.toFixed(1)} s of ${fp.secondsMeasured.toFixed(0)} s` +
      (r.memory === 'on' ? ` (caches dropped every 10 s while there: about ${Math.ceil(fp.secondsAbove / 10)} times)` : ''),
  );
  console.log(
    `  ${tag} PSS after settling (${SETTLE} s after catching up) - before: ${pssGrowth(r).toFixed(0)} MiB (goal: <= 30);` +
      ` private memory: ${growPrivate.toFixed(0)} MiB`,
  );
  console.log(
    `  ${tag} bridge answer+paint during the flood: median ${quantile(lat, 0.5).toFixed(0)} ms, p90 ${quantile(lat, 0.9).toFixed(0)} ms,` +
      ` max ${Math.max(...lat).toFixed(0)} ms over ${lat.length} calls (goal: p90 < 100, max <= 500)`,
  );
  // Where the CPU went from the flood's start until the page caught up, per
  // thread, and how long each waited for a core while it could have run.
  const busiest = r.cpu.slice(0, 8).map((t) => `${t.thread} ${t.cpu.toFixed(1)} (${t.waited.toFixed(1)})`);
  console.log(`  CPU s (waiting for a core) from the flood's start to catching up, busiest threads: ${busiest.join(', ')}`);
  if (r.view === 'scrolled') {
    console.log(`  ${tag} newest line in the store ${r.storeCatchUpMs} ms, counted on the button ${r.catchUpMs} ms after the flood's end (goal: <= 1000)`);
    console.log(`  ${tag} the button's jump: newest line on screen ${r.jumpMs} ms after the press (goal: <= 1000)`);
  } else {
    console.log(`  ${tag} newest line in the store ${r.storeCatchUpMs} ms, on screen ${r.catchUpMs} ms after the flood's end (goal: <= 1000)`);
  }
}

const results = [];
for (const [n, seconds] of FLOODS.entries()) {
  // Every case of one flood length in turn, the order reversed from one length to the next.
  const cases = VIEWS.flatMap((view) => HISTORIES.flatMap((history) => MEMORIES.map((memory) => ({ view, history, memory }))));
  for (const { view, history, memory } of n % 2 ? cases.reverse() : cases) {
    // A driver of its own, so each program starts on a fresh profile (run.sh): no
    // rooms of the case before to join again, an empty history, the default switches.
    const driver = await Driver.start({ env: memory === 'off' ? { VELMORA_WEB_MEMORY_LIMIT: 'off' } : {} });
    try {
      const r = await floodOnce(driver, seconds, view, history, memory);
      results.push(r);
      printCase(r);
    } finally {
      await driver.stop();
    }
  }
}
if (results.length > 1) {
  // The cases side by side (goals: PSS change <= 30 MiB, p90 < 100 ms, newest line <= 1000 ms).
  console.log(
    'side by side: flood s | view     | history | memory | PSS change MiB | web footprint before/after MiB | answer p90 ms | newest line ms (scrolled: counted + jump)',
  );
  for (const r of results) {
    const newest = r.view === 'scrolled' ? `${r.catchUpMs} + ${r.jumpMs}` : `${r.catchUpMs}`;
    const fp = `${fmt(r.footprint.before).trim()} / ${fmt(r.footprint.after).trim()}`;
    console.log(
      `  ${String(r.seconds).padStart(12)} | ${r.view.padEnd(8)} | ${r.history.padEnd(7)} | ${r.memory.padEnd(6)} | ${pssGrowth(r).toFixed(0).padStart(14)} |` +
        ` ${fp.padStart(30)} | ${quantile(r.latency, 0.9).toFixed(0).padStart(13)} | ${newest}`,
    );
  }
}
if (OUT) writeFileSync(OUT, JSON.stringify({ rate: RATE, settle: SETTLE, views: VIEWS, histories: HISTORIES, memories: MEMORIES, results }, null, 1));
