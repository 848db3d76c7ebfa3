// The browser build's benchmarks (measured figures, not tests):
//   1. the download: talvrix.wasm + talvrix.data (+ talvrix.js) compressed with gzip -9;
//   2. page load to the first game frame and to the first home frame in headless chromium, for a
//      first visit and for a returning player;
//   3. the same headless level native and as wasm under node, in one run, as a ratio;
//   4. frame times while the guns fire in chromium (SwiftShader), the game's CPU side apart from
//      the drawing, by the number of guns firing.
//
//   node web/test/bench.mjs --build build-web [--native build/app/talvrix] [--levels N]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import {spawnSync} from "node:child_process";
import puppeteer from "puppeteer-core";
import {serve} from "./serve.mjs";

const args = process.argv.slice(2);
const option = (flag, fallback) => {
  const i = args.indexOf(flag);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const build = option("--build", "build-web");
const site = path.join(build, "site");
const native = option("--native", "build/app/talvrix");
const levels = Number(option("--levels", "2"));
const results = {};

// 1. download size
const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 9}).length;
const mb = (bytes) => Math.round(bytes / 1048576 * 100) / 100;
results.download = {
  wasmMB: mb(fs.statSync(path.join(site, "talvrix.wasm")).size),
  dataMB: mb(fs.statSync(path.join(site, "talvrix.data")).size),
  wasmGzipMB: mb(gz("talvrix.wasm")),
  dataGzipMB: mb(gz("talvrix.data")),
  jsGzipMB: mb(gz("talvrix.js")),
};
results.download.wasmPlusDataGzipMB = mb(gz("talvrix.wasm") + gz("talvrix.data"));
console.log("download", JSON.stringify(results.download));

// 3. the same level native and as wasm under node
const timeRun = (command, argv) => {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "talvrix-bench-"));
  const start = process.hrtime.bigint();
  const run = spawnSync(command, [...argv, "--data-dir", data], {encoding: "utf8", maxBuffer: 64 << 20});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  fs.rmSync(data, {recursive: true, force: true});
  const line = (run.stdout || "").split("\n").find((l) => l.startsWith("level 1:")) || "";
  if (run.status !== 0 || !line) throw new Error(`${command} failed (${run.status}): ${(run.stderr || "").slice(-400)}`);
  return {seconds: Math.round(seconds * 1000) / 1000, line};
};
const level = ["--headless", "--autoplay", "--levels", "1", "--seed", "7"];
if (fs.existsSync(native)) {
  const nodeProgram = path.join(build, "talvrix-node.js");
  const n = [], w = [];
  for (let i = 0; i < 3; ++i) {
    n.push(timeRun(native, level));
    w.push(timeRun(process.execPath, [nodeProgram, ...level]));
  }
  const best = (list) => Math.min(...list.map((r) => r.seconds));
  results.level = {
    nativeSeconds: best(n), wasmSeconds: best(w), ratio: Math.round(best(w) / best(n) * 100) / 100,
    sameResult: n[0].line === w[0].line, native: n[0].line, wasm: w[0].line,
  };
  console.log("level", JSON.stringify(results.level));
} else {
  console.log(`level: no native program at ${native} (build the desktop game first); skipped`);
}

// 2. and 4. in chromium
const chromium = process.env.CHROMIUM || "chromium";
const server = await serve({root: site});
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "talvrix-chromium-"));
const flags = ["--headless", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--mute-audio", `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const browser = await puppeteer.launch({executablePath: chromium, headless: true, args: flags, defaultViewport: null,
  protocolTimeout: 900000});
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Mobile Safari/537.36",
  });
  const status = async () => JSON.parse(await page.evaluate(() =>
    window.Module && Module._talvrix_status ? Module.UTF8ToString(Module._talvrix_status()) : "{}"));
  const until = async (test, seconds) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (await page.evaluate(test)) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error("timed out");
  };
  const load = async (query) => {
    await page.goto(base + query, {waitUntil: "load"});
    await until(() => window.talvrix && window.talvrix.firstFrameMs !== null, 60);
    return page.evaluate(() => ({
      firstGameFrameMs: Math.round(window.talvrix.timings.firstFrame),
      firstHomeFrameMs: Math.round(window.talvrix.firstFrameMs),
      gameStartedMs: Math.round(window.talvrix.timings.started),
    }));
  };
  results.load = {firstVisit: await load("?seed=1"), returning: await load("?seed=1")};
  console.log("load", JSON.stringify(results.load));

  // Level 10 is the first whose track fills all five magazines under the autopilot's steering.
  await page.goto(`${base}?autoplay=1&levels=${levels}&seed=5&level=10`, {waitUntil: "load"});
  await until(() => window.talvrix && window.talvrix.ended !== null, 200 * levels);
  const s = await status();
  results.firing = s.firing;
  console.log("firing (SwiftShader, 961x2080 drawing buffer, 4x MSAA)", JSON.stringify(results.firing));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
fs.writeFileSync(path.join(build, "bench.json"), JSON.stringify(results, null, 2) + "\n");
console.log(`bench: figures in ${path.join(build, "bench.json")}`);
