// The browser test: the built site in headless chromium as a phone (390x844 CSS pixels, device
// scale 3, touch, a mobile user agent), in one browser session:
//   1. the home screen comes up; a tap on the start button plays; a drag steers the hand; the
//      level so started is won;
//   2. ?autoplay=1&levels=2 plays two levels through the win screen;
//   3. a reload brings back the saved level and money;
//   4. with the server gone and the page offline, the service worker still serves the game.
// Fails on any console error, a blank or uniform canvas, or a moment that never comes. Keeps the
// screenshots (home, shooting, win, offline) and the figures it measured in --out.
//
//   node web/test/browser-test.mjs --site build-web/site --out build-web/browser-test
// CHROMIUM names the browser (default: chromium on PATH).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {execFileSync} from "node:child_process";
import puppeteer from "puppeteer-core";
import {serve} from "./serve.mjs";

const args = process.argv.slice(2);
const option = (flag, fallback) => {
  const i = args.indexOf(flag);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = option("--site", "build-web/site");
const out = option("--out", "build-web/browser-test");
const levelTimeout = Number(option("--level-timeout", "300")) * 1000;

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false};
const PHONE_AGENT = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
    "Chrome/124.0.0.0 Mobile Safari/537.36";

function findChromium() {
  const named = process.env.CHROMIUM;
  if (named && fs.existsSync(named)) return named;
  for (const name of [named, "chromium", "chromium-browser"].filter(Boolean)) {
    try {
      return execFileSync("sh", ["-c", `command -v "${name.replace(/"/g, "")}"`], {encoding: "utf8"}).trim();
    } catch (e) {
      // Not on PATH.
    }
  }
  return "";
}

const problems = [];
// While a damaged save is opened on purpose, the game's error about it is expected.
let expectErrors = null;
const steps = [];
const figures = {};
const step = (text) => {
  const line = `browser-test: ${text}`;
  steps.push(line);
  console.log(line);
};
const fail = (text) => {
  problems.push(text);
  console.error(`browser-test: FAIL ${text}`);
};

async function main() {
  if (!fs.existsSync(path.join(site, "index.html"))) {
    console.error(`browser-test: ${site} holds no built site; run scripts/web.sh build first`);
    return 1;
  }
  const chromium = findChromium();
  if (!chromium) {
    console.error("browser-test: chromium is missing: install it (scripts/install-deps.sh --ci) or name it in CHROMIUM");
    return 1;
  }
  fs.mkdirSync(out, {recursive: true});
  for (const old of fs.readdirSync(out)) fs.rmSync(path.join(out, old), {force: true, recursive: true});

  const server = await serve({root: site});
  const sockets = new Set();
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}/`;
  step(`serving ${site} on ${base}`);

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "talvrix-chromium-"));
  const flags = [
    "--headless", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-default-apps", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) flags.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: flags, defaultViewport: null,
    protocolTimeout: 600000});
  let serverOpen = true;
  try {
    const page = await browser.newPage();
    await page.emulate({viewport: PHONE, userAgent: PHONE_AGENT});
    page.on("console", (message) => {
      const text = message.text();
      if (message.type() === "error" && !(expectErrors && expectErrors.test(text))) fail(`console error: ${text}`);
      if (/^(level \d+:|screen: )/.test(text)) console.log(`  game: ${text}`);
    });
    page.on("pageerror", (error) => fail(`page error: ${error.message}`));
    page.on("requestfailed", (request) => {
      if (serverOpen) fail(`request failed: ${request.url()} (${request.failure()?.errorText})`);
    });

    const status = async () => JSON.parse(await page.evaluate(() =>
      window.Module && Module._talvrix_status ? Module.UTF8ToString(Module._talvrix_status()) : "{}"));
    const waitFor = async (what, test, timeout) => {
      const until = Date.now() + timeout;
      for (;;) {
        const value = await test();
        if (value) return value;
        const ended = await page.evaluate(() => window.talvrix && window.talvrix.ended);
        if (ended !== null && ended !== undefined && ended !== 0) throw new Error(`the game ended with status ${ended} while waiting for ${what}`);
        if (Date.now() > until) throw new Error(`no ${what} within ${timeout / 1000} s`);
        await new Promise((r) => setTimeout(r, 100));
      }
    };
    const moment = (name, timeout) => waitFor(`"${name}" moment`, () =>
      page.evaluate((n) => window.talvrix && window.talvrix.shots && window.talvrix.shots[n] ? true : false, name), timeout);
    const keepShot = async (name) => {
      const shot = await page.evaluate((n) => window.talvrix.shots[n], name);
      fs.writeFileSync(path.join(out, `${name}.png`), Buffer.from(shot.png.split(",")[1], "base64"));
      // A finished frame has many colours and light and dark parts; a blank or stuck canvas has not.
      if (shot.colours < 24 || shot.spread < 8) {
        fail(`the ${name} picture looks blank or uniform (${shot.colours} colours, spread ${shot.spread.toFixed(1)})`);
      }
      step(`${name}: ${shot.width}x${shot.height} pixels, ${shot.colours} colours, kept as ${name}.png`);
    };
    const synced = () => waitFor("write to IndexedDB", () => page.evaluate(() => {
      const t = window.talvrix;
      return t.storage === "indexeddb" && !t.pending;
    }), 10000);

    // 1. home, tap to play, drag to steer
    await page.goto(`${base}?seed=11&capture=1`, {waitUntil: "load"});
    await moment("home", 60000);
    figures.firstHomeFrameMs = await page.evaluate(() => Math.round(window.talvrix.firstFrameMs));
    figures.firstVisitLoadTimings = await page.evaluate(() => Object.fromEntries(
      Object.entries(window.talvrix.timings).map(([k, v]) => [k, Math.round(v)])));
    step(`home screen after ${figures.firstHomeFrameMs} ms (${JSON.stringify(figures.firstVisitLoadTimings)})`);
    await keepShot("home");
    const storage = await page.evaluate(() => window.talvrix.storage);
    if (storage !== "indexeddb") fail(`progress is kept in ${storage}, not IndexedDB`);
    const home = await waitFor("start button", async () => {
      const s = await status();
      return s.start && s.start[0] >= 0 ? s : null;
    }, 10000);
    await page.touchscreen.tap(home.start[0], home.start[1]);
    const running = await waitFor("run after the tap", async () => {
      const s = await status();
      return s.running ? s : null;
    }, 15000);
    step(`the tap at (${home.start[0]}, ${home.start[1]}) started level ${running.level}`);
    const x0 = running.handX;
    await page.touchscreen.touchStart(195, 620);
    for (let i = 1; i <= 12; ++i) {
      await page.touchscreen.touchMove(195 + i * 12, 620);
      await new Promise((r) => setTimeout(r, 40));
    }
    await new Promise((r) => setTimeout(r, 300));
    const dragged = await status();
    await page.touchscreen.touchEnd();
    const moved = dragged.handX - x0;
    step(`a drag of 144 CSS pixels to the right moved the hand by ${moved.toFixed(3)}`);
    if (!(moved > 0.05)) fail(`the drag did not steer the hand to the right (moved ${moved})`);
    // And back to the centre lane, where the first level is won without another touch.
    await page.touchscreen.touchStart(339, 620);
    for (let i = 1; i <= 12; ++i) {
      await page.touchscreen.touchMove(339 - i * 12, 620);
      await new Promise((r) => setTimeout(r, 40));
    }
    await page.touchscreen.touchEnd();
    const sound = await page.evaluate(() => Module.talvrixAudio ? Module.talvrixAudio.state : "none");
    step(`the sound after the first touch: ${sound}`);
    if (sound !== "running") fail(`the first touch did not start the sound (${sound})`);

    // The browser takes the drawing context away and gives it back: the page says so meanwhile,
    // and the game draws again afterwards.
    await page.evaluate(() => {
      const lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 1000);
    });
    const told = await waitFor("the page's word on the lost context", () => page.evaluate(() =>
      !document.getElementById("problem").classList.contains("hidden")), 5000);
    const lostAt = (await status()).frame;
    await waitFor("frames after the context came back", async () => {
      const back = await page.evaluate(() => document.getElementById("problem").classList.contains("hidden"));
      return back && (await status()).frame > lostAt + 10;
    }, 20000);
    step(`the drawing context was lost${told ? " (the page said so)" : ""} and restored; the game draws on`);

    // The level started by the tap plays on to its win screen.
    const result = await waitFor("the result of the level played by touch", () => page.evaluate(() => {
      const shots = window.talvrix && window.talvrix.shots;
      return shots && (shots.win ? "win" : shots.lose ? "lose" : null);
    }), levelTimeout);
    if (result !== "win") fail(`level ${running.level}, played by touch in the centre lane, was lost`);
    step(`level ${running.level}, started by a tap and steered by touch, was won`);

    // 2. the autopilot plays two levels through the win screen
    await page.goto(`${base}?autoplay=1&levels=2&seed=5&capture=1`, {waitUntil: "load"});
    await moment("home", 60000);
    const before = await status();
    step(`autoplay from level ${before.level} with ${before.money} money`);
    await moment("shooting", levelTimeout);
    await keepShot("shooting");
    await moment("win", levelTimeout);
    await keepShot("win");
    await waitFor("the end of two levels", () => page.evaluate(() => window.talvrix.ended === 0), 2 * levelTimeout);
    const after = await status();
    const wins = await page.evaluate(() => window.talvrix.moments.filter((m) => m.name === "win").length);
    figures.firing = after.firing;
    step(`after two levels: level ${after.level}, money ${after.money}, ${wins} win screens`);
    if (after.level < before.level + 1) fail(`two levels played but the level went from ${before.level} to ${after.level}`);
    if (wins < 1) fail("no win screen in two levels");
    await synced();
    const syncMs = await page.evaluate(() => window.talvrix.lastSyncMs);
    figures.lastIndexedDbWriteMs = Math.round(syncMs * 10) / 10;

    // 3. the reload keeps the level and the money
    await page.goto(`${base}?seed=12&capture=1`, {waitUntil: "load"});
    await moment("home", 60000);
    const reloaded = await status();
    figures.returningHomeFrameMs = await page.evaluate(() => Math.round(window.talvrix.firstFrameMs));
    figures.returningLoadTimings = await page.evaluate(() => Object.fromEntries(
      Object.entries(window.talvrix.timings).map(([k, v]) => [k, Math.round(v)])));
    step(`home screen of a returning player after ${figures.returningHomeFrameMs} ms (${JSON.stringify(figures.returningLoadTimings)})`);
    step(`after the reload: level ${reloaded.level}, money ${reloaded.money}`);
    if (reloaded.level !== after.level || reloaded.money !== after.money) {
      fail(`the reload brought back level ${reloaded.level} and money ${reloaded.money}, saved were ${after.level} and ${after.money}`);
    }

    // 4. offline: the server is gone and the network too; the service worker serves the game
    const controlled = await waitFor("service worker in control", () =>
      page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.controller ? true : false), 20000);
    if (!controlled) fail("no service worker controls the page");
    serverOpen = false;
    await new Promise((resolve) => {
      server.close(resolve);
      for (const s of sockets) s.destroy();
    });
    await page.setOfflineMode(true);
    await page.goto(`${base}?capture=1`, {waitUntil: "load"});
    await waitFor("game started offline", () => page.evaluate(() => window.talvrix && window.talvrix.started), 60000);
    const offline = await waitFor("60 frames offline", async () => {
      const s = await status();
      return s.frame > 60 ? s : null;
    }, 30000);
    await page.screenshot({path: path.join(out, "offline.png")});
    step(`offline: the service worker served the game (level ${offline.level}, ${offline.frame} frames)`);
    if (offline.level !== after.level) fail(`offline, the saved level is ${offline.level}, not ${after.level}`);
    await page.setOfflineMode(false);

    // 5. the event records of the services are kept with the progress and can be downloaded
    const records = await page.evaluate(() => window.talvrix.records());
    const files = new Set(records.split("\n").filter(Boolean).map((line) => JSON.parse(line).file));
    step(`the records hold ${records.split("\n").filter(Boolean).length} events from ${[...files].join(", ")}`);
    if (!files.has("events-analytics.jsonl")) fail("no analytics records were kept in the browser");

    // 6. without storage the game plays in memory and says so once
    // The same port: the same origin, whose IndexedDB holds the saved progress.
    const restart = await serve({root: site, port});
    sockets.clear();
    restart.on("connection", (s) => {
      sockets.add(s);
      s.on("close", () => sockets.delete(s));
    });
    const again = `http://127.0.0.1:${restart.address().port}/`;
    serverOpen = true;
    try {
      await page.goto(`${again}?memory=1&capture=1`, {waitUntil: "load"});
      await moment("home", 60000);
      const memory = await page.evaluate(() => ({storage: window.talvrix.storage, notice: document.getElementById("notice-text").textContent,
        shown: !document.getElementById("notice").classList.contains("hidden")}));
      step(`without storage: kept in ${memory.storage}; the page says "${memory.notice}"`);
      if (memory.storage !== "memory" || !memory.shown || !/not be kept/.test(memory.notice)) {
        fail("without storage the page did not say that progress will not be kept");
      }

      // 7. a damaged save is set aside with a message and a new game starts
      await page.goto(`${again}?webgl=0`, {waitUntil: "load"});
      const panel = await page.evaluate(() => !document.getElementById("problem").classList.contains("hidden") &&
        document.getElementById("problem-text").textContent);
      step(`without WebGL 2 the page says: "${panel}"`);
      if (!panel || !/WebGL 2/.test(panel)) fail("without WebGL 2 the page does not say why the game cannot start");
      await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("/data");
        open.onerror = () => reject(new Error("IndexedDB: " + open.error));
        open.onsuccess = () => {
          const db = open.result;
          const store = db.transaction("FILE_DATA", "readwrite").objectStore("FILE_DATA");
          const garbage = new TextEncoder().encode("this is not a database, it was damaged on purpose ".repeat(200));
          store.put({timestamp: new Date(), mode: 33188, contents: garbage}, "/data/prefs.db");
          store.delete("/data/prefs.db-wal");
          store.delete("/data/prefs.db-shm");
          store.transaction.oncomplete = () => resolve();
          store.transaction.onerror = () => reject(new Error("IndexedDB: " + store.transaction.error));
        };
      }));
      expectErrors = /prefs|damaged|set aside/i;
      await page.goto(`${again}?capture=1`, {waitUntil: "load"});
      await moment("home", 60000);
      expectErrors = null;
      const damaged = await page.evaluate(() => ({
        notice: document.getElementById("notice-text").textContent,
        files: Module.FS.readdir("/data").filter((n) => n.includes("damaged")),
      }));
      const fresh = await status();
      step(`a damaged save: "${damaged.notice}"; set aside as ${damaged.files.join(", ")}; level ${fresh.level}`);
      if (damaged.files.length === 0 || !/damaged/.test(damaged.notice) || fresh.level !== 1) {
        fail("the damaged save was not set aside with a message");
      }
    } finally {
      restart.close();
      for (const s of sockets) s.destroy();
      serverOpen = false;
    }
  } catch (error) {
    fail(error.message);
  } finally {
    await browser.close();
    if (serverOpen) server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  fs.writeFileSync(path.join(out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  fs.writeFileSync(path.join(out, "log.txt"), [...steps, ...problems.map((p) => "FAIL " + p)].join("\n") + "\n");
  if (problems.length > 0) {
    console.error(`browser-test: ${problems.length} problem(s); screenshots and log in ${out}`);
    return 1;
  }
  console.log(`browser-test: ok (screenshots and figures in ${out})`);
  return 0;
}

process.exitCode = await main();
