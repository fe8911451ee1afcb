// The chat history in the real program: lines of a room are kept on disk, a
// later run shows them above the room's live lines under "Historial", a
// search finds one and opens the room's history around it, reaching the top
// of a room again and again reads back to its first kept line (also above a
// long room's live lines, drawn as the reader scrolls up through them), and a
// program killed in a flood leaves a sound file holding every line the room
// sent up to a second before the kill.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { startRoomServer } from "../../../tools/room-server/index.mjs";
import { ARTIFACTS, Driver, invoke, screenshot, settle, waitFor } from "../lib/harness.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The history file of the programs a driver starts (each driver has a profile of its own).
const historyFile = (driver) => path.join(driver.env.XDG_DATA_HOME ?? "", "com.velmora", "history.sqlite3");

const sqlite = (driver, sql) =>
  new Promise((resolve, reject) =>
    execFile("sqlite3", ["-readonly", "-separator", "\t", historyFile(driver), sql], { maxBuffer: 64 * 1024 * 1024 }, (error, stdout) =>
      error ? reject(error) : resolve(stdout),
    ),
  );

async function join(page, port, name) {
  await waitFor(() => page.executeScript("return !!window.__velmoraAutomation"), { what: "the automation hooks" });
  await page.executeScript(
    `window.__velmoraAutomation.joinChatroom({ id: arguments[0], name: arguments[2], ip: '127.0.0.1', port: arguments[1] })`,
    `127.0.0.1:${port}`,
    port,
    name,
  );
}

async function enterRoom(page, port) {
  await page.executeScript(
    `window.__velmoraAutomation.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);
     history.pushState(null, '', '/chats/chatroom'); dispatchEvent(new PopStateEvent('popstate'));`,
    `127.0.0.1:${port}`,
  );
}

/** A first run of the program in the room, where zoe says "<word> 1" … "<word> <count>"; returns once they are kept. */
async function keepEarlier(driver, server, name, word, count) {
  const room = `127.0.0.1:${server.port}`;
  const first = await driver.session();
  try {
    await join(first, server.port, name);
    await waitFor(async () => server.room.users.size >= 1, { what: "our login", timeout: 20_000 });
    for (let i = 1; i <= count; i++) server.room.publicText({ name: "zoe" }, `${word} ${i}`);
    await waitFor(
      async () => {
        const page = await invoke(first, "history_read", { room, peer: "", limit: 1 });
        return page.ok && page.value.lines[0]?.text === `${word} ${count}`;
      },
      { what: "the lines in the history" },
    );
  } finally {
    await first.quit();
  }
}

/**
 * A room whose `count` earlier lines ("<word> 1"…) a first run kept, and a
 * second run of the program that joins it again and shows it: `body` gets
 * that run's page and the room's server. Everything is stopped afterwards.
 */
async function inRoomAgain({ name, word, count }, body) {
  const server = await startRoomServer({ name, version: "II" });
  const driver = await Driver.start();
  try {
    await keepEarlier(driver, server, name, word, count);
    const second = await driver.session();
    try {
      await join(second, server.port, name);
      await enterRoom(second, server.port);
      await body(second, server);
    } finally {
      await second.quit();
    }
  } finally {
    await driver.stop();
    await server.stop();
  }
}

const publicTexts = (page, port) =>
  page.executeScript(
    `return (window.__velmoraAutomation.stores.publicChatStore.getState().messages[arguments[0]] || []).map((m) => m.text)`,
    `127.0.0.1:${port}`,
  );

describe("chat history on disk", () => {
  test('earlier lines come back under "Historial", and a search finds a line and opens it', async () => {
    const server = await startRoomServer({ name: "Sala Memoria", version: "II", scripted: [{ name: "ana" }] });
    const driver = await Driver.start();
    const room = `127.0.0.1:${server.port}`;
    const said = ["primera línea de ayer", "la dirección es zanahoria.example.org", "última línea de ayer"];
    try {
      const first = await driver.session();
      try {
        await join(first, server.port, "Sala Memoria");
        await waitFor(async () => server.room.users.size >= 2, { what: "our login", timeout: 20_000 });
        for (const text of said) server.room.publicText(server.room.users.get("ana"), text);
        await waitFor(async () => (await publicTexts(first, server.port)).includes(said[2]), { what: "ana's lines" });
        // Kept within the flush period; the status counts them.
        await waitFor(
          async () => {
            const page = await invoke(first, "history_read", { room, peer: "", limit: 50 });
            return page.ok && page.value.lines.filter((l) => said.includes(l.text)).length === said.length;
          },
          { what: "the lines in the history" },
        );
      } finally {
        await first.quit();
      }

      const second = await driver.session();
      try {
        await join(second, server.port, "Sala Memoria");
        await enterRoom(second, server.port);
        const shown = await waitFor(
          () =>
            second.executeScript(`const list = document.querySelector('[data-testid="message-list"]');
              const divider = list && list.querySelector('[data-testid="history-divider"]');
              if (!divider) return null;
              const rows = [...divider.parentElement.children];
              const at = rows.indexOf(divider);
              return { lines: rows.slice(0, at).filter((r) => r.hasAttribute('data-history-line')).map((r) => r.textContent),
                       divider: divider.textContent,
                       after: rows.slice(at + 1).map((r) => r.textContent).join(' | ') };`),
          { what: "the earlier lines above the room", timeout: 20_000 },
        );
        for (const text of said)
          assert.ok(
            shown.lines.some((l) => l.includes(text)),
            `${text} among ${shown.lines}`,
          );
        assert.match(shown.divider, /^Historial · \d{1,2} de \S+ de \d{4}$/);
        // Below the divider: this visit's lines only.
        for (const text of said) assert.ok(!shown.after.includes(text), `${text} below the divider`);
        await settle(second);
        await writeFile(path.join(ARTIFACTS, "history-room.png"), await screenshot(second), "base64");

        // Ctrl+F in the room searches this room.
        await second.executeScript(`dispatchEvent(new KeyboardEvent('keydown', { key: 'f', ctrlKey: true, bubbles: true }));`);
        await waitFor(async () => (await second.findElements(By.css('[data-testid="search-page"]'))).length === 1, { what: "the search page" });
        const scope = await second.findElement(By.css('[data-testid="search-scope"]')).getText();
        assert.match(scope, /Sala Memoria/);
        await second.findElement(By.css('[data-testid="search-input"]')).sendKeys("zanahoria");
        const hit = await waitFor(
          async () => {
            const hits = await second.findElements(By.css('[data-testid="search-hit"]'));
            return hits.length === 1 ? hits[0] : null;
          },
          { what: "the search result" },
        );
        const marked = await second.executeScript(
          `return [...document.querySelectorAll('[data-testid="search-hit"] mark')].map((m) => m.textContent)`,
        );
        assert.deepEqual(marked, ["zanahoria"]);
        await settle(second);
        await writeFile(path.join(ARTIFACTS, "history-search.png"), await screenshot(second), "base64");
        await hit.click();
        const around = await waitFor(
          () =>
            second.executeScript(`const view = document.querySelector('[data-testid="history-view"]');
              const chosen = view && view.querySelector('[data-chosen]');
              return chosen ? { chosen: chosen.textContent, all: [...view.querySelectorAll('[data-history-line]')].map((r) => r.textContent) } : null;`),
          { what: "the history around the line" },
        );
        assert.ok(around.chosen.includes("zanahoria.example.org"));
        assert.ok(around.all.some((l) => l.includes(said[0])) && around.all.some((l) => l.includes(said[2])));
        await settle(second);
        await writeFile(path.join(ARTIFACTS, "history-around.png"), await screenshot(second), "base64");
      } finally {
        await second.quit();
      }
    } finally {
      await driver.stop();
      await server.stop();
    }
  });

  test("reaching the top again and again reads back as far as the history goes, the line under the eye held each time", async () => {
    await inRoomAgain({ name: "Sala Larga", word: "antigua", count: 180 }, async (second) => {
      const oldest = () =>
        second.executeScript(`const row = document.querySelector('[data-testid="message-list"] [data-history-line]');
            return row ? Number(row.textContent.split('antigua ')[1]) : null;`);
      await waitFor(async () => (await oldest()) !== null, { what: "the earlier lines", timeout: 20_000 });
      // The reader goes up to the top each time; a page loads above and the
      // line they were at stays where it was on screen.
      for (let round = 0; (await oldest()) !== 1; round++) {
        assert.ok(round < 8, `still at line ${await oldest()} after ${round} trips to the top`);
        const before = await oldest();
        await second.executeScript(`document.querySelector('[data-testid="message-list"]').scrollTop = 0`);
        await waitFor(async () => (await oldest()) < before, { what: `the page before line ${before}` });
        // The page's rows are in the document a task before the list puts the
        // line back in place (its size observer runs in the next frame, before
        // that frame is painted): read what is painted, not the moment between.
        await settle(second);
        const held = await second.executeScript(
          `const list = document.querySelector('[data-testid="message-list"]');
             const row = [...list.querySelectorAll('[data-history-line]')].find((r) => r.textContent.endsWith('antigua ' + arguments[0]));
             return row.getBoundingClientRect().top - list.getBoundingClientRect().top;`,
          before,
        );
        assert.ok(held >= 0 && held < 80, `line ${before} stays near the top of the view after the page above it loads (${held} px)`);
      }
    });
  });

  test("a long room draws its newest lines; scrolling up through them while lines arrive reaches the oldest, the line under the eye held, then the history pages", async () => {
    let talking = null;
    // More than one page of history.
    await inRoomAgain({ name: "Sala Extensa", word: "ayer", count: 70 }, async (second, server) => {
      const room = `127.0.0.1:${server.port}`;
      try {
        await waitFor(async () => server.room.users.size >= 1, { what: "our login", timeout: 20_000 });
        // More than the 150 lines a room keeps.
        for (let i = 1; i <= 170; i++) server.room.publicText({ name: "zoe" }, `hoy ${i}`);
        await waitFor(async () => (await publicTexts(second, server.port)).at(-1) === "hoy 170", { what: "the live lines" });
        const list = `document.querySelector('[data-testid="message-list"]')`;
        const liveRows = `[...${list}.firstElementChild.children].filter((r) => r.hasAttribute('data-message-type'))`;
        await waitFor(() => second.executeScript(`return ${liveRows}.at(-1)?.textContent === 'zoe> hoy 170'`), { what: "the newest line drawn" });
        const drawn = await second.executeScript(
          `return { rows: ${liveRows}.length, history: ${list}.querySelectorAll('[data-history-row]').length, kept: window.__velmoraAutomation.stores.publicChatStore.getState().messages[arguments[0]].length }`,
          room,
        );
        assert.equal(drawn.kept, 150);
        assert.ok(drawn.rows >= 10 && drawn.rows < 100, `${drawn.rows} of the 150 lines drawn at the bottom`);
        assert.equal(drawn.history, 0, "the history waits above the undrawn lines");

        // The reader scrolls up a step at a time; from the first step on, the room talks on.
        let oldestKept = null;
        // The first row wholly in view (a row drawn above may show in the list's top padding).
        const topRow = `const list = ${list};
          const edge = list.getBoundingClientRect().top;
          const row = [...list.firstElementChild.children].find((r) => r.getBoundingClientRect().top >= edge - 1);
          return { text: row.textContent, offset: Math.round(row.getBoundingClientRect().top - edge) };`;
        const offsetOf = (text) =>
          second.executeScript(
            `const list = ${list};
             const row = [...list.firstElementChild.children].find((r) => r.textContent === arguments[0]);
             return row ? Math.round(row.getBoundingClientRect().top - list.getBoundingClientRect().top) : null;`,
            text,
          );
        let steps = 0;
        while (!(await second.executeScript(`return !!${list}.querySelector('[data-history-line]')`))) {
          assert.ok(steps++ < 40, "the history reached within 40 steps up");
          // What the reader sees right after the step, before the list has heard of it.
          const seen = await second.executeScript(`${list}.scrollTop = Math.max(0, ${list}.scrollTop - 400); ${topRow}`);
          if (oldestKept === null) {
            await waitFor(async () => (await second.executeScript(`return ${list}.dataset.following`)) === "false", {
              what: "the list to stop following",
            });
            oldestKept = (await publicTexts(second, server.port))[0];
            let n = 0;
            talking = setInterval(() => server.room.publicText({ name: "zoe" }, `más ${++n}`), 200);
          }
          // Rows drawn above, lines arriving below: it stays put.
          await sleep(500);
          assert.equal(await offsetOf(seen.text), seen.offset, `step ${steps}: ${seen.text}`);
          if (steps === 3) await writeFile(path.join(ARTIFACTS, "history-long-room.png"), await screenshot(second), "base64");
        }
        assert.equal(await second.executeScript(`return ${list}.dataset.following`), "false");
        // Every kept live line was drawn on the way: the oldest is the first below the history.
        assert.equal(await second.executeScript(`return ${liveRows}[0].textContent`), `zoe> ${oldestKept}`);
        // Reaching the top again loads the page before, back to the first kept line.
        const oldest = () =>
          second.executeScript(
            `const row = ${list}.querySelector('[data-history-line]'); return row ? Number(row.textContent.split('ayer ')[1]) : null;`,
          );
        for (let round = 0; (await oldest()) !== 1; round++) {
          assert.ok(round < 6, `still at line ${await oldest()} after ${round} trips to the top`);
          const before = await oldest();
          await second.executeScript(`${list}.scrollTop = 0`);
          await waitFor(async () => (await oldest()) < before, { what: `the page before line ${before}` });
        }
      } finally {
        if (talking) clearInterval(talking);
      }
    });
  });

  test("a kill during a flood leaves a sound file with every line sent up to a second before it", async () => {
    const server = await startRoomServer({ name: "Sala Riada", version: "II", scripted: [{ name: "ana" }] });
    const driver = await Driver.start();
    const room = `127.0.0.1:${server.port}`;
    const sentAt = [];
    let flood = null;
    try {
      const page = await driver.session();
      await join(page, server.port, "Sala Riada");
      await enterRoom(page, server.port);
      await waitFor(async () => server.room.users.size >= 2, { what: "our login", timeout: 20_000 });
      const ana = server.room.users.get("ana");
      // 400 lines a second, in bursts of 20 every 50 ms.
      let n = 0;
      flood = setInterval(() => {
        for (let i = 0; i < 20; i++) {
          server.room.publicText(ana, `riada ${n}`);
          sentAt.push(Date.now());
          n += 1;
        }
      }, 50);
      // At least 4 s and 2,000 lines (a loaded machine sends slower than asked).
      const started = Date.now();
      await waitFor(() => Date.now() - started >= 4000 && sentAt.length >= 2000, { what: "2,000 lines of flood", timeout: 60_000 });
      const killedAt = Date.now();
      process.kill(page.programPid, "SIGKILL");
      clearInterval(flood);
      flood = null;
      await page.quit().catch(() => {});

      assert.equal((await sqlite(driver, "PRAGMA integrity_check")).trim(), "ok");
      const kept = new Set(
        (await sqlite(driver, `SELECT l.text FROM lines l JOIN channels c ON c.id = l.channel WHERE c.room = '${room}'`)).split("\n").filter(Boolean),
      );
      const due = sentAt.filter((t) => t <= killedAt - 1000).length;
      assert.ok(due >= 1000, `the flood sent ${due} lines before the last second`);
      const missing = [];
      for (let i = 0; i < due; i++) if (!kept.has(`riada ${i}`)) missing.push(i);
      assert.deepEqual(missing.slice(0, 10), [], `${missing.length} of ${due} lines missing`);
      // The search index holds them too.
      assert.equal((await sqlite(driver, `SELECT count(*) FROM lines_fts WHERE lines_fts MATCH '"riada"' `)).trim(), String(kept.size));
    } finally {
      if (flood) clearInterval(flood);
      await driver.stop();
      await server.stop();
    }
  });
});
