// The room view's message list in Chromium: a room of the room server sends a
// mix of every message kind; each is drawn by its item, in the light and the
// dark scheme, and a picture opens the viewer. A long room draws only the rows
// near the view; Page Up reads back through all of them (and up to "Nuevos
// mensajes" when it lies above them), End returns.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { startRoomServer } from '../../../tools/room-server/index.mjs';
import { TestClient } from '../../../tools/room-server/test/client.mjs';
import { NARROW, newPage, settled, shot, storedPreferences, waitFor, joinAndShowRoom, siteAndBrowser } from '../lib/harness.mjs';

const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
const FG = '\u0003';
const BOLD = '\u0006';

const RICH = `${BOLD}hola${BOLD} ${FG}04rojo ${FG}12azul :) (hug) mira https://example.com/sala y www.ejemplo.org`;
const TOPIC = `${FG}04Bienvenidos ${FG}12a la sala :)`;

/** Text and colour of each run of the message lines, per message type, as drawn. */
function drawnLines(page) {
  return page.$$eval('[data-testid="message-list"] [data-message-type]', (rows) =>
    rows.map((row) => ({
      type: row.dataset.messageType,
      text: row.innerText.replace(/\s+/g, ' ').trim(),
      runs: [...row.querySelectorAll('[data-run]')].map((r) => ({
        run: r.dataset.run,
        text: r.textContent,
        alt: r.getAttribute('aria-label'),
        href: r.getAttribute('href'),
        color: getComputedStyle(r).color,
        weight: getComputedStyle(r).fontWeight,
        // What the run classes and the line give each run, as drawn.
        look: (({ fontSize, fontFamily, fontStyle, textDecorationLine, whiteSpace, wordBreak, display, backgroundImage, backgroundSize, width }) =>
          r.dataset.run === 'emoji'
            ? { display, picture: /^url\(".*\/emoticons\/(classic|animated)\/.+\.gif"\)$/.test(backgroundImage), backgroundSize, width }
            : { fontSize, noto: fontFamily.includes('Noto Sans'), fontStyle, textDecorationLine, whiteSpace, wordBreak, display })(
          getComputedStyle(r),
        ),
      })),
      buttons: [...row.querySelectorAll('button')].map((b) => b.getAttribute('aria-label') ?? b.dataset.run ?? ''),
    })),
  );
}

describe('the room message list', () => {
  const env = siteAndBrowser();

  test('every message kind is drawn by its item in light and dark; a picture opens the viewer', async () => {
    const server = await startRoomServer({
      name: 'Sala Mixta',
      topic: 'Tema de la sala',
      version: 'II',
      scripted: [{ name: 'ana' }, { name: 'beto' }],
    });
    const id = `127.0.0.1:${server.port}`;
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    // The header's topic comes from the room's directory record.
    await page.addInitScript(
      ({ id, port, topic }) => {
        if (localStorage.getItem('chatrooms')) return;
        const record = {
          id,
          name: 'Sala Mixta',
          ip: '127.0.0.1',
          port,
          topic,
          users: 3,
          lastUpdate: new Date(0).toISOString(),
          server: 'sb0t 5.43.5',
        };
        localStorage.setItem('chatrooms', JSON.stringify({ state: { chatrooms: [record], pinnedChatrooms: [] }, version: 1 }));
      },
      { id, port: server.port, topic: TOPIC },
    );
    let carla;
    try {
      await page.goto(`${env.site.origin}/chats/chatroom`);
      await settled(page);
      // No room on screen: the room view hands over to the joined rooms.
      await page.waitForSelector('[data-testid="chats-page"]');
      assert.equal(await page.evaluate(() => location.pathname), '/chats');

      await joinAndShowRoom(page, server, 'Sala Mixta');
      await page.waitForSelector('[data-testid="chatroom-page"]');
      await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && s.name === 'probador'), { what: 'our login' });
      const types = () =>
        page.evaluate((id) => (window.__velmoraAutomation.stores.publicChatStore.getState().messages[id] ?? []).map((m) => m.type), id);
      await waitFor(async () => (await types()).includes('ANNOUNCEMESSAGE'), { what: 'the topic line' });

      carla = await TestClient.connect(server.url);
      await carla.login('carla');
      await waitFor(async () => (await types()).includes('JOINMESSAGE'), { what: 'the join line' });
      const ana = server.room.users.get('ana');
      const beto = server.room.users.get('beto');
      server.room.publicText(ana, RICH);
      server.room.emote(beto, 'saluda con la mano');
      server.room.notice('Aviso del servidor: mantenimiento a las 22:00');
      server.room.notice('Chatroom: [Sala Vecina](127.0.0.1,54321)');
      ana.speak('!picture');
      beto.speak('!clip');
      await waitFor(async () => (await types()).includes('AUDIOMESSAGE'), { what: 'the voice clip' });
      carla.socket.close();
      carla = null;
      await waitFor(async () => (await types()).includes('PARTMESSAGE'), { what: 'the part line' });

      // The session's own notices (connecting, connected…) come first.
      const all = await types();
      const lead = all.indexOf('ANNOUNCEMESSAGE');
      assert.ok(all.slice(0, lead).every((t) => t === 'SERVERMESSAGE'));
      assert.deepEqual(all.slice(lead), [
        'ANNOUNCEMESSAGE',
        'JOINMESSAGE',
        'PUBLICMESSAGE',
        'SERVERMESSAGE',
        'SERVERMESSAGE',
        'SERVERMESSAGE',
        'SCRIBBLEMESSAGE',
        'AUDIOMESSAGE',
        'PARTMESSAGE',
      ]);
      await page.waitForFunction((n) => document.querySelectorAll('[data-testid="message-list"] [data-message-type]').length === n, all.length);
      // Let the pictures and emoticons load before the screenshots (emoticons are painted from their class).
      await page.waitForFunction(() =>
        [...document.querySelectorAll('[data-testid="chatroom-page"] img')].every((img) => img.complete && img.naturalWidth > 0),
      );
      await page.evaluate(() =>
        Promise.all(
          [...document.querySelectorAll('[data-run="emoji"]')].map((e) => {
            const picture = new Image();
            picture.src = getComputedStyle(e).backgroundImage.slice(5, -2);
            return picture.decode();
          }),
        ),
      );

      assert.equal(await page.textContent('[data-testid="room-name"]'), 'Sala Mixta');
      assert.equal((await page.textContent('[data-testid="room-topic"]')).replace(/\s+/g, ' ').trim(), 'Bienvenidos a la sala');

      const lines = (await drawnLines(page)).slice(lead);
      const [topic, join, pub, emote, notice, roomLink, picture, clip, part] = lines;
      assert.equal(topic.text, 'Topic: Tema de la sala');
      assert.equal(join.text, 'carla has joined');
      assert.equal(part.text, 'carla has parted');
      assert.equal(emote.text, 'beto saluda con la mano');
      assert.equal(notice.text, 'Aviso del servidor: mantenimiento a las 22:00');

      const run = (line, text) => line.runs.find((r) => r.text?.trim() === text);
      assert.ok(pub.text.startsWith('ana'), 'the sender prefix leads the public line');
      assert.ok(Number(run(pub, 'hola').weight) >= 700, 'bold text');
      assert.equal(run(pub, 'rojo').color, rgb('#FF0000'));
      assert.equal(run(pub, 'azul').color, rgb('#0000FF'));
      const plain = { fontSize: '16px', noto: true, fontStyle: 'normal', textDecorationLine: 'none' };
      for (const r of pub.runs) {
        // Text as inline pieces that wrap only at their blanks (all single here, so drawn collapsed:
        // the same look, laid out faster), a link as a box of its own that breaks anywhere only when
        // wider than the line, an emoticon as a box in the text.
        const want = {
          text: { ...plain, whiteSpace: 'normal', wordBreak: 'keep-all', display: 'inline' },
          link: { ...plain, whiteSpace: 'normal', wordBreak: 'break-all', display: 'inline-block' },
          emoji: { display: 'inline-block', picture: true, backgroundSize: 'contain', width: r.alt === '(hug)' ? '45px' : '20px' },
        }[r.run];
        assert.deepEqual(r.look, want, `how the ${r.run} run ${r.alt ?? r.text} is drawn`);
      }
      assert.deepEqual(
        pub.runs.filter((r) => r.run === 'emoji').map((r) => r.alt),
        [':)', '(hug)'],
      );
      assert.deepEqual(
        pub.runs.filter((r) => r.run === 'link').map((r) => r.href),
        ['https://example.com/sala', 'http://www.ejemplo.org/'],
      );
      assert.ok(roomLink.text.includes('Sala Vecina'), 'the advertised room is named');
      assert.deepEqual(roomLink.buttons, ['Guardar sala']);
      assert.ok(picture.text.startsWith('ana'));
      assert.deepEqual(picture.runs.filter((r) => r.run === 'image').length, 1);
      assert.ok(clip.text.includes('beto'));
      assert.equal(clip.buttons.length, 1, 'the clip has its play button');

      // The newest line is in view.
      const endVisible = await page.$eval('[data-testid="message-list-end"]', (end) => {
        const list = end.closest('[data-testid="message-list"]').getBoundingClientRect();
        const box = end.getBoundingClientRect();
        return box.bottom <= list.bottom + 1 && box.top >= list.top;
      });
      assert.ok(endVisible, 'the list is scrolled to the newest message');
      await shot(page, 'room-messages-light');

      // The room screen has no toggle of its own; the preference is what the toggle sets.
      await page.evaluate(() => window.__velmoraAutomation.stores.preferences.getState().toggleDarkMode());
      await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const dark = (await drawnLines(page)).slice(lead);
      assert.equal(run(dark[2], 'rojo').color, rgb('#FF7070'));
      assert.equal(run(dark[2], 'azul').color, rgb('#9090FF'));
      const pageBackground = await page.$eval('[data-testid="chatroom-page"]', (e) => getComputedStyle(e).backgroundColor);
      assert.equal(pageBackground, 'rgb(2, 6, 24)', 'the dark chat background (slate-950)');
      // The frame fades between schemes; shoot once it has finished.
      await page.waitForTimeout(600);
      await shot(page, 'room-messages-dark');

      // A picture opens the viewer; a press outside the picture closes it.
      await page.click('[data-message-type="SCRIBBLEMESSAGE"] [data-run="image"]');
      await page.waitForSelector('[data-testid="viewer-overlay"] img[alt="Imagen completa"]');
      const shown = await page.$eval('[data-testid="viewer-overlay"] img', (img) => img.getAttribute('src'));
      assert.match(shown, /^data:image\/png;base64,/);
      await page.waitForFunction(() => document.querySelector('[data-testid="viewer-overlay"] img').complete);
      await shot(page, 'room-messages-viewer');
      await page.click('[data-testid="viewer-overlay"] img');
      assert.ok(await page.$('[data-testid="viewer-overlay"]'), 'pressing the picture itself keeps it open');
      await page.mouse.click(8, 790);
      await page.waitForSelector('[data-testid="viewer-overlay"]', { state: 'detached' });

      // Narrow windows: the same list under the room strip, still at its newest line.
      await page.setViewportSize(NARROW);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const long = `https://example.com/${'ruta/'.repeat(14)}fin`;
      const wide = 'x'.repeat(60);
      server.room.publicText(
        server.room.users.get('ana'),
        `una línea más para ver el final, ${FG}04con palabras ${FG}12de varios colores, bien-venidos, 日本語 y ${long} ${wide} y fin`,
      );
      await page.waitForSelector('text=una línea más para ver el final');
      // How the new line wraps in a narrow window: between words only, a link wider than the
      // line broken across lines, and a word wider than the line broken inside the column
      // (nothing runs past its edge, the list never scrolls sideways).
      const wrap = await page.evaluate(
        ({ long, wide }) => {
          const row = [...document.querySelectorAll('[data-testid="message-list"] [data-message-type]')].at(-1);
          const linesOf = (node, start, end) => {
            const range = document.createRange();
            range.setStart(node, start);
            range.setEnd(node, end);
            return [...range.getClientRects()].filter((q) => q.width > 0);
          };
          const tops = (rects) => new Set(rects.map((q) => Math.round(q.top))).size;
          const words = [];
          const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
          for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            if (node.parentElement.closest('[data-run="link"]')) continue;
            for (const m of node.data.matchAll(/[^ ]+/g)) words.push({ word: m[0], rects: linesOf(node, m.index, m.index + m[0].length) });
          }
          const link = [...row.querySelectorAll('[data-run="link"]')].find((a) => a.textContent === long);
          const rowBox = row.getBoundingClientRect();
          const wideWord = words.find((w) => w.word === wide);
          return {
            rowLines: tops(words.flatMap((w) => w.rects)),
            broken: words.filter((w) => w.word !== wide && tops(w.rects) > 1).map((w) => w.word),
            linkLines: tops(linesOf(link.firstChild, 0, long.length)),
            wideLines: tops(wideWord.rects),
            widePastEdge: wideWord.rects.some((q) => q.right > rowBox.right + 1),
            sideways: (() => {
              const list = document.querySelector('[data-testid="message-list"]');
              return list.scrollWidth > list.clientWidth;
            })(),
          };
        },
        { long, wide },
      );
      assert.ok(wrap.rowLines >= 4, `the line wraps (${wrap.rowLines} lines)`);
      assert.deepEqual(wrap.broken, [], 'no word is broken across lines');
      assert.ok(wrap.linkLines > 1, 'a link wider than the line breaks');
      assert.ok(wrap.wideLines > 1, 'a word wider than the line wraps inside it');
      assert.equal(wrap.widePastEdge, false, 'nothing runs past the right edge');
      assert.equal(wrap.sideways, false, 'the list has no horizontal scroll bar');
      const narrowEnd = await page.$eval('[data-testid="message-list-end"]', (end) => {
        const list = end.closest('[data-testid="message-list"]').getBoundingClientRect();
        return end.getBoundingClientRect().bottom <= list.bottom + 1;
      });
      assert.ok(narrowEnd, 'the newest line is in view in a narrow window');

      // Blanks as typed: two together stay two, one first in the line stays too.
      server.room.publicText(server.room.users.get('ana'), `${FG}04 dos  blancos${FG}12 y uno`);
      await page.waitForSelector('text=blancos');
      const blanks = await page.evaluate(() => {
        const row = [...document.querySelectorAll('[data-testid="message-list"] [data-message-type]')].at(-1);
        const nodes = [];
        const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
        const all = nodes.map((n) => n.data).join('');
        // Where the row's text `at` (an offset into all of it) lies: its node and the offset in it.
        const point = (at) => {
          for (const node of nodes) {
            if (at <= node.data.length) return [node, at];
            at -= node.data.length;
          }
          throw new Error('past the end');
        };
        const width = (text) => {
          const range = document.createRange();
          const start = all.indexOf(text);
          range.setStart(...point(start));
          range.setEnd(...point(start + text.length));
          return range.getBoundingClientRect().width;
        };
        return {
          text: all,
          whiteSpace: [...row.querySelectorAll('[data-run="text"]')].map((p) => getComputedStyle(p).whiteSpace),
          two: width('dos  blancos') - width('dos') - width('blancos'),
          one: width('blancos y') - width('blancos') - width('y'),
          lead: width('>  dos') - width('>') - width('dos'),
        };
      });
      assert.equal(blanks.text, 'ana>  dos  blancos y uno');
      assert.deepEqual(new Set(blanks.whiteSpace), new Set(['pre-wrap']), 'a line with blanks that would collapse keeps them as typed');
      assert.ok(Math.abs(blanks.two - 2 * blanks.one) < 1, `two blanks are twice one (${blanks.two} vs ${blanks.one})`);
      assert.ok(Math.abs(blanks.lead - 2 * blanks.one) < 1, `a blank first in the text stays beside the prefix's own (${blanks.lead})`);
      await shot(page, 'room-messages-narrow-dark');

      assert.deepEqual(page.problems, []);
    } finally {
      carla?.socket.close();
      await page.close();
      await server.stop();
    }
  });

  test('a long room draws the rows near the view; the keys scroll the region up through every kept line, and End brings back the newest', async () => {
    const server = await startRoomServer({ name: 'Sala Larga', version: 'II', scripted: [{ name: 'ana' }] });
    const id = `127.0.0.1:${server.port}`;
    const page = await newPage(env.browser.context, { preferences: storedPreferences() });
    try {
      await page.goto(`${env.site.origin}/chats`);
      await settled(page);
      await joinAndShowRoom(page, server, 'Sala Larga');
      await waitFor(() => [...server.room.sessions].some((s) => s.loggedIn && s.name === 'probador'), { what: 'our login' });
      // More than the 150 lines a room keeps.
      for (let i = 1; i <= 170; i++) server.room.publicText(server.room.users.get('ana'), `línea ${i}`);
      const list = '[data-testid="message-list"]';
      const state = () =>
        page.$eval(list, (l) => {
          const rows = [...l.querySelectorAll('[data-message-type]')];
          const edge = l.getBoundingClientRect().top;
          const top = rows.find((r) => r.getBoundingClientRect().bottom > edge + 1);
          return {
            drawn: rows.length,
            first: rows[0]?.textContent,
            last: rows.at(-1)?.textContent,
            following: l.dataset.following,
            top: top && { text: top.textContent, offset: Math.round(top.getBoundingClientRect().top - edge) },
          };
        });
      await waitFor(async () => (await state()).last === 'ana> línea 170', { what: 'the newest line' });
      const kept = await page.evaluate((id) => window.__velmoraAutomation.stores.publicChatStore.getState().messages[id].map((m) => m.text), id);
      assert.equal(kept.length, 150);
      assert.ok((await state()).drawn < 100, `${(await state()).drawn} of 150 lines drawn at the bottom`);

      // Page Up from the focused region, again and again: each step holds still once it has scrolled.
      await page.focus(list);
      for (let step = 0; (await state()).first !== `ana> ${kept[0]}` || (await page.$eval(list, (l) => l.scrollTop)) > 0; step++) {
        assert.ok(step < 60, 'the oldest kept line reached within 60 presses of Page Up');
        await page.keyboard.press('PageUp');
        await page.waitForTimeout(200);
        const seen = (await state()).top;
        await page.waitForTimeout(200);
        assert.deepEqual((await state()).top, seen, `after Page Up ${step + 1}`);
      }
      assert.equal((await state()).following, 'false');

      // End: the newest line again, and the rows far above the view are let go.
      await page.keyboard.press('End');
      await waitFor(async () => (await state()).following === 'true', { what: 'following after End' });
      await waitFor(async () => (await state()).drawn < 100, { what: 'the rows above the view dropped again' });
      assert.equal((await state()).last, 'ana> línea 170');
      assert.ok(
        await page.$eval(
          '[data-testid="message-list-end"]',
          (end) => end.getBoundingClientRect().bottom <= end.closest('[data-testid="message-list"]').getBoundingClientRect().bottom + 1,
        ),
      );
      // A burst that replaces every kept line at once still draws only the newest rows.
      for (let i = 171; i <= 470; i++) server.room.publicText(server.room.users.get('ana'), `línea ${i}`);
      await waitFor(async () => (await state()).last === 'ana> línea 470', { what: 'the burst drawn' });
      assert.ok((await state()).drawn < 100, `${(await state()).drawn} lines drawn after the burst`);
      // Scrolled up, a second burst moves nothing on screen.
      const seen = await page.$eval(list, (l) => {
        l.scrollTop -= 300;
        const edge = l.getBoundingClientRect().top;
        const top = [...l.querySelectorAll('[data-message-type]')].find((r) => r.getBoundingClientRect().bottom > edge + 1);
        return { text: top.textContent, offset: Math.round(top.getBoundingClientRect().top - edge) };
      });
      await waitFor(async () => (await state()).following === 'false', { what: 'the list to stop following' });
      for (let i = 471; i <= 770; i++) server.room.publicText(server.room.users.get('ana'), `línea ${i}`);
      await page.waitForSelector('[data-testid="jump-to-newest"]');
      await waitFor(async () => (await page.textContent('[data-testid="jump-to-newest"]')).includes('300 mensajes nuevos'), {
        what: 'the second burst counted',
      });
      assert.deepEqual((await state()).top, seen);

      // Back in the room after 120 lines came meanwhile: "Nuevos mensajes" lies above the drawn rows; Page Up reaches it.
      await page.click('[data-testid="minimise-room"]');
      await page.waitForSelector('[data-testid="chats-page"]');
      for (let i = 1; i <= 120; i++) server.room.publicText(server.room.users.get('ana'), `nueva ${i}`);
      await waitFor(
        async () =>
          (await page.evaluate((id) => window.__velmoraAutomation.stores.publicChatStore.getState().messages[id].at(-1).text, id)) === 'nueva 120',
        {
          what: 'the lines that came meanwhile',
        },
      );
      await page.click(`[data-room-id="${id}"] [data-testid="room-card-body"]`);
      await waitFor(async () => (await state()).last === 'ana> nueva 120', { what: 'the room with its newest line' });
      assert.equal(await page.$('[data-testid="unread-divider"]'), null, 'the divider is not drawn yet');
      await page.focus(list);
      for (
        let step = 0;
        !(await page.$eval(list, (l) => {
          const d = l.querySelector('[data-testid="unread-divider"]');
          return !!d && d.getBoundingClientRect().top >= l.getBoundingClientRect().top;
        }));
        step++
      ) {
        assert.ok(step < 30, 'the divider reached within 30 presses of Page Up');
        await page.keyboard.press('PageUp');
        await page.waitForTimeout(150);
      }
      assert.equal(await page.$eval('[data-testid="unread-divider"]', (d) => d.nextElementSibling.textContent), 'ana> nueva 1');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.close();
      await server.stop();
    }
  });
});
