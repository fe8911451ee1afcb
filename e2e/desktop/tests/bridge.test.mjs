import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { ARTIFACTS, Driver, invoke, record, recorded, settle, waitFor } from '../lib/harness.mjs';
import { startEchoRoom, startNotificationRecorder, startPages } from '../lib/servers.mjs';

const run = promisify(execFile);

describe('the bridge in the real window', () => {
  let driver;
  let page;
  let room;

  before(async () => {
    driver = await Driver.start();
    page = await driver.session();
    room = await startEchoRoom();
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await room?.close();
  });

  test('commands answer with their exact results and errors', async () => {
    const cases = [
      { command: 'ws_send', args: { connectionId: 'x', message: 'hola' }, error: "No hay conexión activa con id 'x'" },
      { command: 'ws_disconnect', args: { connectionId: 'nunca' }, value: null },
      { command: 'ws_active_connections', args: {}, value: [] },
      { command: 'discover_rooms', args: { seeds: ['no-es-una-direccion', '127.0.0.1'] }, error: 'No se proporcionaron direcciones válidas' },
    ];
    for (const c of cases) {
      const answer = await invoke(page, c.command, c.args);
      if ('error' in c) assert.deepEqual(answer, { ok: false, error: c.error, isError: true }, c.command);
      else assert.deepEqual(answer, { ok: true, value: c.value }, c.command);
    }
  });

  test('refused arguments and unknown commands get a clear error and run nothing', async () => {
    const noUrl = await invoke(page, 'ws_connect', { connectionId: 'sin-url' });
    assert.equal(noUrl.ok, false);
    assert.match(noUrl.error, /url/);
    assert.match(noUrl.error, /ws_connect/);

    const wrongType = await invoke(page, 'ws_send', { connectionId: 7, message: 'x' });
    assert.equal(wrongType.ok, false);
    assert.match(wrongType.error, /connectionId/);

    const unknown = await invoke(page, 'no_such_command', {});
    assert.equal(unknown.ok, false);
    assert.match(unknown.error, /not found/);

    const huge = await invoke(page, 'ws_send', { connectionId: 'x', message: 'a'.repeat(10 * 1024 * 1024) });
    assert.equal(huge.ok, false, 'a 10 MB call is refused');

    assert.deepEqual(await invoke(page, 'ws_active_connections', {}), { ok: true, value: [] });
  });

  test('a refusal the page tells apart carries its kind; others carry none', async () => {
    const kindOf = (command, args) =>
      page.executeAsyncScript(
        `const done = arguments[2];
         window.velmora.invoke(arguments[0], arguments[1]).then(
           () => done({ ok: true }),
           (e) => done({ message: e.message, kind: e.kind === undefined ? 'none' : e.kind }));`,
        command,
        args,
      );
    assert.deepEqual(await kindOf('ws_send', { connectionId: 'x', message: 'hola' }), {
      message: "No hay conexión activa con id 'x'",
      kind: 'no_connection',
    });
    assert.deepEqual(await kindOf('picture_from_file', { uri: 'http://127.0.0.1/foto.png' }), {
      message: 'El archivo no es una imagen PNG o JPEG.',
      kind: 'not_a_picture',
    });
    assert.deepEqual(await kindOf('no_such_command', {}), { message: 'command no_such_command not found', kind: 'none' });
  });

  test('a room connection reports its states and passes frames both ways', async () => {
    await record(page, 'ws-status');
    await record(page, 'ws-message');
    assert.deepEqual(await invoke(page, 'ws_connect', { connectionId: 'sala', url: room.url }), { ok: true, value: null });

    await waitFor(async () => (await recorded(page, 'ws-status')).some((e) => e.status === 'connected'), {
      what: 'connected',
    });
    const statuses = await recorded(page, 'ws-status');
    for (const s of statuses) assert.deepEqual(Object.keys(s), ['connection_id', 'status', 'message']);
    assert.deepEqual(statuses.slice(0, 2), [
      { connection_id: 'sala', status: 'connecting', message: null },
      { connection_id: 'sala', status: 'connected', message: null },
    ]);

    const text = 'PUBLIC:ñandú ✓ 😀 \u2028\u2029 "comillas" \\ fin';
    room.broadcast(text);
    room.broadcast(Buffer.from([1, 2, 3]));  // binary: no event
    room.broadcast('segundo');
    await waitFor(async () => (await recorded(page, 'ws-message')).length >= 2, { what: 'two ws-message events' });
    assert.deepEqual(await recorded(page, 'ws-message'), [
      { connection_id: 'sala', data: text },
      { connection_id: 'sala', data: 'segundo' },
    ]);

    // Issued by the page without waiting between calls: they must be written in call order.
    const answers = await page.executeAsyncScript(`const done = arguments[0];
      const calls = [];
      for (let i = 0; i < 2000; i++) calls.push(window.velmora.invoke('ws_send', { connectionId: 'sala', message: 'm' + i }));
      Promise.all(calls).then((a) => done(a.every((v) => v === null)), (e) => done(e.message));`);
    assert.equal(answers, true);
    await waitFor(() => room.state.received.length >= 2000, { what: 'the texts at the server' });
    assert.deepEqual(room.state.received.slice(0, 2000), Array.from({ length: 2000 }, (_, i) => `m${i}`));

    assert.deepEqual(await invoke(page, 'ws_disconnect', { connectionId: 'sala' }), { ok: true, value: null });
    await waitFor(async () => (await recorded(page, 'ws-status')).some((e) => e.status === 'disconnected'), {
      what: 'disconnected',
    });
    await new Promise((r) => setTimeout(r, 300));
    assert.ok(!(await recorded(page, 'ws-status')).some((e) => e.status === 'reconnecting'));
  });

  test('an embedded frame reaches no command', async () => {
    const before = room.state.connections;
    const frame = `<!doctype html><script>
      (async () => {
        const port = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmora;
        const result = { velmora: typeof window.velmora, answers: [] };
        const tries = [
          JSON.stringify({ command: 'ws_connect', args: { connectionId: 'intruso', url: ${JSON.stringify(room.url)} } }),
          JSON.stringify({ token: '', command: 'ws_active_connections', args: {} }),
          { command: 'ws_connect', args: { connectionId: 'intruso', url: ${JSON.stringify(room.url)} } },
        ];
        for (const message of tries) {
          if (!port) { result.answers.push('no port'); continue; }
          try { result.answers.push({ ok: true, value: await port.postMessage(message) }); }
          catch (e) { result.answers.push({ ok: false }); }
        }
        parent.postMessage(result, '*');
      })();
    </script>`;
    const pages = await startPages({ '/frame.html': frame });
    try {
      const result = await page.executeAsyncScript(
        `const [src, done] = arguments;
         window.addEventListener('message', (e) => done(e.data), { once: true });
         const f = document.createElement('iframe');
         f.src = src;
         document.body.appendChild(f);`,
        `${pages.origin}/frame.html`,
      );
      assert.equal(result.velmora, 'undefined', 'the bridge object is not in embedded frames');
      for (const answer of result.answers) assert.notEqual(answer.ok, true, JSON.stringify(result));
      await new Promise((r) => setTimeout(r, 500));
      assert.equal(room.state.connections, before, 'no connection was opened for the frame');
      const active = await invoke(page, 'ws_active_connections', {});
      assert.ok(!active.value.includes('intruso'));
    } finally {
      await pages.close();
      await page.executeScript('document.querySelectorAll("iframe").forEach((f) => f.remove())');
    }
  });

  test('a notification from the page reaches the notification service', async () => {
    const log = path.join(ARTIFACTS, 'notifications.log');
    // No notification service on the bus: the page is told so.
    assert.deepEqual(await invoke(page, 'notification:is_permission_granted', {}), { ok: true, value: false });
    assert.deepEqual(await invoke(page, 'notification:request_permission', {}), { ok: true, value: 'denied' });
    const daemon = await startNotificationRecorder(log);
    try {
      assert.deepEqual(await invoke(page, 'notification:is_permission_granted', {}), { ok: true, value: true });
      assert.deepEqual(await invoke(page, 'notification:request_permission', {}), { ok: true, value: 'granted' });
      assert.deepEqual(
        await invoke(page, 'notification:create_channel', { id: 'buzzes', name: 'Zumbidos', importance: 4, visibility: 1 }),
        { ok: true, value: null },
      );
      const answer = await invoke(page, 'notification:notify', {
        title: 'Mensaje privado', body: 'Nuevo mensaje privado de ana en Sala', channelId: 'private_messages',
      });
      assert.deepEqual(answer, { ok: true, value: null });
      await waitFor(() => existsSync(log) && readFileSync(log, 'utf8').includes('Nuevo mensaje privado de ana en Sala'), {
        what: 'the Notify call on the bus',
      });
      assert.match(readFileSync(log, 'utf8'), /Notify .*"Mensaje privado"/);

      // Names and texts come from strangers; the server reads markup ("body-markup"), so it gets them escaped.
      await invoke(page, 'notification:notify', { title: 'Buzz <b>', body: 'Zumbido de <a href="x">eve</a> & co', channelId: 'buzzes' });
      await waitFor(() => readFileSync(log, 'utf8').includes('eve'), { what: 'the notification with markup' });
      const line = readFileSync(log, 'utf8').split('\n').find((l) => l.includes('eve'));
      assert.ok(line.includes('"Buzz &lt;b&gt;"'), line);
      assert.ok(line.includes('Zumbido de &lt;a href=&quot;x&quot;&gt;eve&lt;/a&gt; &amp; co'), line);
    } finally {
      daemon.stop();
    }
  });

  test('only web, mail and telephone links may leave the program', async () => {
    const refused = await invoke(page, 'opener:open_url', { url: 'file:///etc/passwd' });
    assert.equal(refused.ok, false);
    const script = await invoke(page, 'opener:open_url', { url: 'javascript:alert(1)' });
    assert.equal(script.ok, false);
  });

  test('the window shows the interface', async () => {
    await settle(page);
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^(\\([0-9]+\\) )?Velmora$']);
    const id = stdout.trim().split('\n')[0];
    assert.ok(id, 'a visible window titled Velmora');
    const shot = path.join(ARTIFACTS, 'window.png');
    await run('import', ['-window', id, shot]);
    const { stdout: size } = await run('identify', ['-format', '%w %h', shot]);
    assert.equal(size.trim(), '800 600');
    assert.equal(await page.getTitle(), 'Velmora');
  });
});

describe('the profile', () => {
  test('local storage survives a restart of the program', async () => {
    const driver = await Driver.start();
    try {
      const value = `kept-${Date.now()}`;
      const first = await driver.session();
      await first.executeScript('localStorage.setItem("velmora-restart", arguments[0])', value);
      // WebKit commits local storage shortly after a write.
      await new Promise((r) => setTimeout(r, 1500));
      await first.quit();

      // The folder kept its name when the application id changed, so earlier settings are found.
      assert.ok(existsSync(path.join(driver.env.XDG_DATA_HOME, 'com.velmora')), 'storage under $XDG_DATA_HOME/com.velmora');
      const second = await driver.session();
      try {
        assert.equal(await second.executeScript('return localStorage.getItem("velmora-restart")'), value);
      } finally {
        await second.quit();
      }
    } finally {
      await driver.stop();
    }
  });
});
