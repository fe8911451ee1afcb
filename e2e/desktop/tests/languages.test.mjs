// The interface in the desktop's language: started on an English desktop, the
// home, the room browser, a room, the user card and the settings read English,
// with no text of the Spanish catalogue on screen (the room's own lines and
// names excluded); "Español" in the settings turns them Spanish at once, with
// the room still joined.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { startRoomServer } from "../../../tools/room-server/index.mjs";
import { ARTIFACTS, Driver, ROOT, screenshot, settle, waitFor } from "../lib/harness.mjs";

const catalogue = (language) => JSON.parse(readFileSync(path.join(ROOT, "ui/i18n", `${language}.json`), "utf8"));

/** Every text of a catalogue by its key path. */
function texts(tree, prefix = "", out = new Map()) {
  for (const [key, value] of Object.entries(tree)) {
    if (typeof value === "string") out.set(prefix + key, value);
    else texts(value, `${prefix}${key}.`, out);
  }
  return out;
}

// The Spanish texts that English says differently, cut at their first placeholder
// (the fixed words before it), long enough not to be found inside English words.
const english = texts(catalogue("en"));
const SPANISH_ONLY = [...texts(catalogue("es"))]
  .filter(([key, value]) => english.get(key) !== value)
  .map(([, value]) => value.split("{{")[0].trim())
  .filter((words) => words.length >= 5 && /\p{L}{3}/u.test(words));

describe("the interface in the desktop language", () => {
  let driver;
  let page;
  let server;
  let roomId;

  before(async () => {
    server = await startRoomServer({ name: "Test Room", topic: "Welcome", version: "II", scripted: [{ name: "ana" }] });
    roomId = `127.0.0.1:${server.port}`;
    driver = await Driver.start({ env: { LANGUAGE: "", LC_ALL: "", LC_MESSAGES: "", LANG: "en_US.UTF-8" } });
    page = await driver.session();
    await waitFor(
      () => page.executeScript('return !!window.__velmoraAutomation && window.__velmoraAutomation.stores.preferences.getState().username !== ""'),
      {
        what: "the interface with its first-run identity",
        timeout: 20_000,
      },
    );
  });

  after(async () => {
    await page?.quit().catch(() => {});
    await driver?.stop();
    await server?.stop();
  });

  const go = (route) => page.executeScript(`history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, route);
  const exists = (selector) => page.executeScript("return !!document.querySelector(arguments[0])", selector);
  /** What a person reads or hears: the text on screen and the names of controls, without the room's own lines and names. */
  const shownTexts = () =>
    page.executeScript(`const root = document.body.cloneNode(true);
      for (const e of root.querySelectorAll('[data-testid="message-list"], [data-testid="user-name"], [data-testid="room-name"], [data-testid="user-detail-name"], [data-testid="conversation-name"]')) e.remove();
      const named = [...root.querySelectorAll('[aria-label], [title], [placeholder], [alt]')]
        .flatMap((e) => ['aria-label', 'title', 'placeholder', 'alt'].map((a) => e.getAttribute(a) || ''));
      return [root.innerText || root.textContent, ...named].join('\\n');`);
  const spanishOn = async () => {
    const shown = await shownTexts();
    return SPANISH_ONLY.filter((words) => shown.includes(words));
  };
  const shoot = async (name) => {
    await settle(page);
    await writeFile(path.join(ARTIFACTS, `language-${name}.png`), await screenshot(page), "base64");
  };

  test("started on an English desktop, every screen reads English", async () => {
    assert.ok(SPANISH_ONLY.length > 100, "the Spanish catalogue has its texts");
    assert.equal(await page.executeScript("return document.documentElement.lang"), "en");

    await go("/");
    await waitFor(() => exists('[data-testid="home-page"]'), { what: "the home page" });
    assert.match(await shownTexts(), /Start Exploring/);
    assert.deepEqual(await spanishOn(), [], "home");
    await shoot("en-home");

    await go("/chatrooms");
    await waitFor(() => exists('[data-testid="chatrooms-page"]'), { what: "the room browser" });
    assert.match(await shownTexts(), /Explore Rooms/);
    assert.deepEqual(await spanishOn(), [], "room browser");
    await shoot("en-room-browser");

    await page.executeScript(
      `const a = window.__velmoraAutomation;
      a.joinChatroom({ id: arguments[0], name: 'Test Room', ip: '127.0.0.1', port: arguments[1] });
      a.stores.openChatroomsStore.getState().setCurrentChatroomId(arguments[0]);`,
      roomId,
      server.port,
    );
    await go("/chats/chatroom");
    await waitFor(
      () => page.executeScript(`return [...document.querySelectorAll('[data-testid="user-name"]')].some((e) => e.textContent === 'ana')`),
      {
        what: "the room view with ana in the user list",
        timeout: 20_000,
      },
    );
    assert.deepEqual(await spanishOn(), [], "room");
    await shoot("en-room");

    await page.findElement(By.css('[data-testid="user-row"]')).click();
    await waitFor(() => exists('[data-testid="user-detail"]'), { what: "the user card" });
    const card = await shownTexts();
    assert.match(card, /Private/);
    assert.deepEqual(await spanishOn(), [], "user card");
    await shoot("en-user-card");
    await page.findElement(By.css('[data-testid="user-detail-close"]')).click();

    await go("/settings");
    await waitFor(() => exists('[data-testid="settings-page"]'), { what: "the settings page" });
    assert.match(await shownTexts(), /General Preferences/);
    assert.deepEqual(await spanishOn(), [], "settings");
    await shoot("en-settings");
  });

  test('"Español" turns every screen Spanish at once, without leaving the room', async () => {
    const before = await page.executeScript("return performance.timeOrigin");
    await page.findElement(By.css('[data-testid="language-es"]')).click();
    await waitFor(async () => (await shownTexts()).includes("Preferencias Generales"), { what: "the settings in Spanish" });
    assert.equal(await page.executeScript("return document.documentElement.lang"), "es");
    await shoot("es-settings");

    await go("/chats/chatroom");
    await waitFor(() => exists('[data-testid="message-list"]'), { what: "the room view" });
    const room = await shownTexts();
    assert.match(room, /Conectados/);
    assert.match(room, /Escribe algo/);
    await shoot("es-room");
    // The same page, the room still joined and logged in.
    assert.equal(await page.executeScript("return performance.timeOrigin"), before, "no reload");
    const joined = await page.executeScript(
      "return window.__velmoraAutomation.stores.openChatroomsStore.getState().openChatrooms.some((r) => r.id === arguments[0])",
      roomId,
    );
    assert.ok(joined, "the room is still joined");
    assert.ok([...server.room.users.keys()].length >= 2, "we are still in the room");
  });
});
