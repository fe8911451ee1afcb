// Pages inside the embed viewers are strangers. Stand-ins for them (loopback
// pages in frames, as the players' pages would be) try to reach the host,
// flood it, nest the program's own page, ask for permissions, and the
// program's content policy is checked against what the interface loads.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ARTIFACTS, Driver, invoke, waitFor } from '../lib/harness.mjs';
import { startNotificationRecorder, startPages } from '../lib/servers.mjs';

const LOG = path.join(ARTIFACTS, 'hostile-notifications.log');
const notifyLines = () => (existsSync(LOG) ? readFileSync(LOG, 'utf8').split('\n').filter((l) => /\bNotify\b/.test(l)) : []);

// A frame page that runs `body` (an async function body) and posts its result to the top page.
const framePage = (body) => `<!doctype html><script>
  (async () => {
    let result;
    try { result = await (async () => { ${body} })(); } catch (e) { result = { thrown: String(e) }; }
    parent.postMessage(result, '*');
  })();
</script>`;

/** Adds a frame to the page and resolves with what it posts back. */
function frameResult(page, src) {
  return page.executeAsyncScript(
    `const [src, done] = arguments;
     window.addEventListener('message', function onMessage(e) {
       if (e.data === 'started') return;
       window.removeEventListener('message', onMessage);
       done(e.data);
     });
     const f = document.createElement('iframe');
     f.src = src;
     document.body.appendChild(f);`,
    src,
  );
}

const removeFrames = (page) => page.executeScript('document.querySelectorAll("iframe").forEach((f) => f.remove())');

describe('hostile embedded frames', () => {
  let driver;
  let page;
  let pages;
  let daemon;
  let pictures;

  before(async () => {
    daemon = await startNotificationRecorder(LOG);
    process.env.VELMORA_FAKE_MICROPHONE = '1';
    driver = await Driver.start();
    page = await driver.session();
    // The web view fetches nothing until the host has taken the connection
    // settings (the page hands them over at start): the frames come after.
    await waitFor(
      async () =>
        page.executeScript(
          `const hooks = window.__velmoraAutomation;
           return !!hooks && !hooks.startGateWaitingFor().some((h) => h.condition === 'connection-settings');`,
        ),
      { what: 'the connection settings taken by the host' },
    );
    const flood = `<!doctype html><script>
      // Megabyte messages, as many as the frame can post, for as long as it lives.
      const big = '[' + '1,'.repeat(4 * 1024 * 1024 - 8) + '1]';
      const port = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmora;
      const state = { port: typeof port, posted: 0, accepted: 0 };
      function one() {
        state.posted++;
        try { port.postMessage(big).then(() => { state.accepted++; one(); }, one); }
        catch (e) { state.error = String(e); setTimeout(one, 0); }
      }
      for (let i = 0; i < 4; i++) one();
      window.addEventListener('message', (e) => { if (e.data === 'count') parent.postMessage(state, '*'); });
      parent.postMessage('started', '*');
    </script>`;
    pages = await startPages({
      '/flood.html': flood,
      '/nest.html': `<!doctype html><iframe src="velmora://localhost/index.html"></iframe>`,
      '/ask.html': framePage(`
        const out = {};
        out.notification = typeof Notification === 'undefined' ? 'absent' : await Notification.requestPermission();
        try { new Notification('Intruso', { body: 'desde un marco' }); out.shown = 'constructed'; } catch (e) { out.shown = String(e); }
        try { const s = await navigator.mediaDevices.getUserMedia({ audio: true }); out.microphone = 'granted'; s.getTracks().forEach((t) => t.stop()); }
        catch (e) { out.microphone = e.name; }
        return out;`),
    });
    // A loopback picture server for the policy's allowed sources.
    pictures = http.createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'image/gif', 'access-control-allow-origin': '*' });
      res.end(Buffer.from('R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7', 'base64'));
    });
    await new Promise((r) => pictures.listen(0, '127.0.0.1', r));
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await pages?.close();
    pictures?.close();
    daemon?.stop();
    delete process.env.VELMORA_FAKE_MICROPHONE;
  });

  test('a frame flooding megabyte messages reaches no handler and the bridge keeps answering', async () => {
    await page.executeAsyncScript(
      `const [src, done] = arguments;
       window.addEventListener('message', (e) => { if (e.data === 'started') done(true); });
       const f = document.createElement('iframe');
       f.src = src;
       document.body.appendChild(f);`,
      `${pages.origin}/flood.html`,
    );
    try {
      // Twenty calls one after another while the frame keeps posting.
      const answers = await page.executeAsyncScript(`const done = arguments[0];
        (async () => {
          const answers = [];
          for (let i = 0; i < 20; i++) answers.push(await window.velmora.invoke('ws_active_connections', {}));
          done(answers);
        })().catch((e) => done(String(e)));`);
      assert.deepEqual(answers, Array.from({ length: 20 }, () => []));
      const state = await page.executeAsyncScript(`const done = arguments[0];
        window.addEventListener('message', (e) => { if (e.data && e.data.posted !== undefined) done(e.data); });
        document.querySelector('iframe').contentWindow.postMessage('count', '*');`);
      assert.equal(state.port, 'undefined', 'frames see no bridge handler');
      assert.equal(state.accepted, 0);
      assert.ok(state.posted > 20, 'the frame kept trying');
      // Nor does the app's own page script: only the bridge's port, in a world of its own, holds the handler.
      assert.equal(await page.executeScript('return typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmora)'), 'undefined');
    } finally {
      await removeFrames(page);
    }
  });

  test("the program's own page never loads inside a frame", async () => {
    const nested = [
      { what: 'nested by a stranger', src: `${pages.origin}/nest.html`, inner: (f) => `${f}.contentWindow.frames[0]` },
      { what: 'framed by our own page', src: '/index.html', inner: (f) => `${f}.contentWindow` },
    ];
    for (const c of nested) {
      await page.executeAsyncScript(
        `const [src, done] = arguments;
         const f = document.createElement('iframe');
         f.addEventListener('load', () => done(true), { once: true });
         f.src = src;
         document.body.appendChild(f);`,
        c.src,
      );
      // Long enough for the interface to start, had it been loaded.
      await new Promise((r) => setTimeout(r, 1500));
      const inside = await page.executeScript(`const f = document.querySelector('iframe');
        try {
          const w = ${c.inner('f')};
          return { href: w.location.href, root: w.document.getElementById('root') ? w.document.getElementById('root').childElementCount : null, bridge: typeof w.velmora };
        } catch (e) { return { blocked: e.name }; }`);
      assert.ok(inside.blocked || (!String(inside.href).startsWith('velmora:') && inside.root === null), `${c.what}: ${JSON.stringify(inside)}`);
      await removeFrames(page);
    }
  });

  test("a frame's notification and microphone requests get nothing; the app's top page gets the microphone", async () => {
    const before = notifyLines().length;
    const asked = await frameResult(page, `${pages.origin}/ask.html`);
    await removeFrames(page);
    assert.notEqual(asked.notification, 'granted', JSON.stringify(asked));
    assert.notEqual(asked.microphone, 'granted', JSON.stringify(asked));

    const top = await page.executeAsyncScript(`const done = arguments[0];
      (async () => {
        const out = { notification: await Notification.requestPermission() };
        try { const s = await navigator.mediaDevices.getUserMedia({ audio: true }); out.microphone = s.getAudioTracks().length; s.getTracks().forEach((t) => t.stop()); }
        catch (e) { out.microphone = e.name; }
        return out;
      })().then(done, (e) => done(String(e)));`);
    assert.deepEqual(top, { notification: 'denied', microphone: 1 }, 'the page notifies through the bridge, and records voice clips');

    // The bridge's notifications still work, and nothing the frame did reached the desktop.
    assert.deepEqual(await invoke(page, 'notification:notify', { title: 'Velmora', body: 'prueba de marco', channelId: 'general' }), { ok: true, value: null });
    await waitFor(() => notifyLines().some((l) => l.includes('prueba de marco')), { what: 'the bridge notification' });
    const added = notifyLines().slice(before);
    assert.equal(added.length, 1, added.join('\n'));
    assert.ok(!added.some((l) => l.includes('Intruso')));
  });

  test('the content policy allows what the interface loads and refuses the rest', async () => {
    const other = http.createServer((req, res) => res.writeHead(200, { 'content-type': 'text/html' }).end("<script>parent.postMessage('other frame', '*')</script>"));
    await new Promise((r) => other.listen(0, '127.0.0.2', r));
    const result = await page.executeAsyncScript(`const [pictureUrl, otherPage, done] = arguments;
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective + ' ' + e.blockedURI));
      const within = (promise) => Promise.race([promise, new Promise((r) => setTimeout(() => r('no answer'), 3000))]);
      const loads = (make) => within(new Promise((resolve) => { const el = make(); el.onload = () => resolve(true); el.onerror = () => resolve(false); }));
      const picture = (src) => loads(() => { const i = new Image(); i.src = src; return i; });
      const tiny = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';
      (async () => {
        const out = {};
        const header = await fetch('/index.html');
        out.header = header.headers.get('content-security-policy');
        out.dataPicture = await picture(tiny);
        out.blobPicture = await picture(URL.createObjectURL(await (await fetch(tiny)).blob()));
        out.loopbackPicture = await picture(pictureUrl);
        out.loopbackFetch = await fetch(pictureUrl).then((r) => r.ok, () => false);
        // 127.0.0.2 is loopback too, but not among the policy's addresses.
        out.otherFetch = await within(fetch('http://127.0.0.2:9/').then(() => 'fetched', (e) => e.name));
        out.emoticonRules = document.querySelector('style[data-chat-emoticons]').sheet.cssRules.length;
        const s = document.createElement('script');
        s.textContent = 'window.__inlineRan = true';
        document.head.append(s);
        out.inlineScript = window.__inlineRan === true;
        try { out.evalRan = eval('1 + 1') === 2; } catch (e) { out.evalRan = e.name; }
        try { out.functionRan = new Function('return 2')() === 2; } catch (e) { out.functionRan = e.name; }
        const style = document.createElement('style');
        style.textContent = 'body { outline: 7px solid red; }';
        document.head.append(style);
        out.inlineStyle = getComputedStyle(document.body).outlineWidth === '7px';
        style.remove();
        // A frame from an address the policy does not list: it would post to us had it loaded.
        out.otherFrame = await within(new Promise((resolve) => {
          window.addEventListener('message', (e) => { if (e.data === 'other frame') resolve('loaded'); });
          const f = document.createElement('iframe');
          f.src = otherPage;
          document.body.append(f);
        }));
        await new Promise((r) => setTimeout(r, 1000));
        out.violations = violations;
        return out;
      })().then(done, (e) => done(String(e)));`, `http://127.0.0.1:${pictures.address().port}/p.gif`, `http://127.0.0.2:${other.address().port}/`);
    await removeFrames(page);
    other.close();
    assert.match(result.header ?? '', /default-src 'none'/);
    assert.match(result.header, /frame-ancestors 'none'/);
    const allowed = { dataPicture: true, blobPicture: true, loopbackFetch: true };
    for (const [what, value] of Object.entries(allowed)) assert.equal(result[what], value, `${what}: ${JSON.stringify(result)}`);
    assert.ok(result.emoticonRules > 0, 'the emoticon rules are in place');
    // A picture on this machine's own loopback is never drawn: chat content could name one.
    const refused = { loopbackPicture: false, inlineScript: false, evalRan: 'EvalError', functionRan: 'EvalError', inlineStyle: false, otherFetch: 'TypeError', otherFrame: 'no answer' };
    for (const [what, value] of Object.entries(refused)) assert.equal(result[what], value, `${what}: ${JSON.stringify(result)}`);
    for (const directive of ['img-src', 'script-src', 'style-src', 'connect-src', 'frame-src'])
      assert.ok(result.violations.some((v) => v.startsWith(directive)), `${directive} refused: ${result.violations.join(', ')}`);
  });
});
