// The web version in a real browser: serves the web build on a loopback port and plays it in the
// system's headless chromium through playwright-core, as a child on a touch screen would. The
// menu shows; a finger taps the privacy note's OK, which starts the sound, and then play; the
// loading bar fills and the body shop starts behind its test ad; a reload brings the stored
// settings back ("2nd Time Play"); the autoplay player plays the body shop through to its end;
// the test drive and the paint shop open from the address, and the menu on a wide screen. A
// screenshot of each step goes into the screenshot folder. Prints the download's size, the time
// to the menu's first frame and the draw calls a frame of each screen as figures, and the
// steps' count as "web: N passed, N failed". scripts/test runs it.
//
//   node tests/web/check.mjs [build folder] [screenshot folder]
import { createServer } from "node:http";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync } from "node:fs";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

const root = resolve(process.argv[2] ?? "build/web");
const shots = resolve(process.argv[3] ?? join(root, "test-shots"));
mkdirSync(shots, { recursive: true });
// The whole download a phone fetches; more is too long a wait on a slow line.
const kMostDownloadBytes = 5e6;
// The autoplay player's run: several fixed 1/60 s steps of the game per browser frame.
const kAutoplay = "?autoplay&steps=40";

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
const server = createServer((request, response) => {
  const name = new URL(request.url, "http://localhost").pathname.replace(/^\/$/, "/index.html");
  const file = join(root, name);
  if (!file.startsWith(root) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
  response.end(readFileSync(file));
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const address = `http://127.0.0.1:${server.address().port}/`;

const executablePath = process.env.CHROMIUM ??
  execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const browser = await chromium.launch({
  executablePath,
  // A phone's browser plays no sound before the page is touched: so does this one.
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run",
         "--autoplay-policy=document-user-activation-required"],
  ignoreDefaultArgs: ["--autoplay-policy=no-user-gesture-required"],
});

const lines = [];
const problems = [];
const drawCalls = {};
let passed = 0;
let failed = 0;
function expect(condition, what) {
  if (!condition) throw new Error(what);
}
// Waits until SAID (a page's log, as it grows) has a line LINE (a string, or a test of each).
// Only the log is watched before the first touch: a script the test runs in the page counts as
// a gesture there, which would let the browser start the sound on its own.
async function saidLine(page, said, line, timeout = 20000) {
  const matches = typeof line === "string" ? (text) => text === line : line;
  const until = Date.now() + timeout;
  while (!said.some(matches)) {
    if (Date.now() > until) throw new Error(`no log line ${line} in ${timeout / 1000} s`);
    await page.waitForTimeout(50);
  }
}
const logLine = (page, line, timeout) => saidLine(page, lines, line, timeout);
const firstFrame = (text) => text.startsWith("check: first frame");
// A context whose pages log their first frame, in milliseconds since they were asked for.
async function touchScreen() {
  const context = await browser.newContext({ viewport: { width: 1360, height: 768 }, hasTouch: true });
  await context.addInitScript(() => {
    const watch = () => {
      if (window.Module?.cwFrames > 0)
        console.log(`check: first frame at ${Math.round(performance.now())} ms`);
      else
        requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  return context;
}
const audio = (page) => page.evaluate(() => {
  const a = window.Module?.cwAudio;
  return a && { state: a.context?.state, started: a.started, plays: a.plays,
                lengths: a.lengths,
                durations: Object.fromEntries(Object.entries(a.clips)
                  .filter(([, clip]) => clip).map(([path, clip]) => [path, clip.duration])) };
});
const shot = (page, name) => page.screenshot({ path: join(shots, name) });

try {
  const page = await (await touchScreen()).newPage();
  page.on("console", (message) => {
    const text = message.text();
    lines.push(text);
    if (/no such|cannot (decode|draw)|no image file|no sound|would not start/.test(text))
      problems.push(text);
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error}`));

  const steps = [
    ["the page loads and the menu shows", async () => {
      const download = readdirSync(root)
        .filter((name) => /\.(html|js|wasm|data)$/.test(name))
        .reduce((sum, name) => sum + statSync(join(root, name)).size, 0);
      console.log(`download: ${(download / 1e6).toFixed(2)} MB (html, js, wasm, data)`);
      expect(download <= kMostDownloadBytes, "the download is over 5 MB");
      await page.goto(address);
      await logLine(page, firstFrame);
      const at = Number(/at (\d+) ms/.exec(lines.find(firstFrame))[1]);
      console.log(`menu's first frame after: ${(at / 1000).toFixed(2)} s`);
      await logLine(page, "1st Time Play");
      await page.waitForTimeout(2000);  // the menu's images come in and its entrance plays
      await shot(page, "1-menu.png");
      const sound = await audio(page);
      expect(sound.state !== "running" && sound.started === 0,
             `sound before any touch: ${sound.state}, ${sound.started} started`);
      drawCalls.menu = await page.evaluate(() => window.Module.cwDrawCalls);
    }],
    ["a tap on the privacy note's OK starts the sound", async () => {
      await page.touchscreen.tap(680, 588);
      await page.waitForFunction(() => window.Module.cwAudio.context.state === "running" &&
                                   window.Module.cwAudio.started > 0, null, { timeout: 5000 });
      await page.waitForTimeout(1000);
      await shot(page, "2-after-ok.png");
      const sound = await audio(page);
      const music = Object.keys(sound.plays).find((path) => path.endsWith("/music.ogg"));
      expect(music, `no music among the sounds started: ${Object.keys(sound.plays)}`);
    }],
    ["play, the loading bar fills and the body shop starts", async () => {
      const before = (await audio(page)).started;
      await page.touchscreen.tap(1145, 580);
      await logLine(page, "scene 1 loaded", 5000);
      const bar = { x: 280, y: 500, width: 800, height: 160 };
      await page.waitForTimeout(800);
      const early = await page.screenshot({ clip: bar });
      await shot(page, "3-loading.png");
      await page.waitForTimeout(2000);
      const later = await page.screenshot({ clip: bar });
      expect(!early.equals(later), "the loading bar did not move");
      await logLine(page, "scene 2 loaded", 10000);
      await page.waitForTimeout(2000);
      await shot(page, "4-body-shop-ad.png");  // the test interstitial
      await page.touchscreen.tap(1312, 48);  // its close button
      await page.waitForTimeout(2000);
      await shot(page, "4-body-shop.png");
      drawCalls["body shop"] = await page.evaluate(() => window.Module.cwDrawCalls);
      const sound = await audio(page);
      expect(sound.started > before, "the play button made no sound");
      console.log(`sounds started: ${sound.started} (${Object.entries(sound.plays)
        .map(([path, n]) => `${path.replace(/.*\//, "")} ${n}`).join(", ")})`);
    }],
    ["a reload keeps the settings", async () => {
      lines.length = 0;
      await page.reload();
      await logLine(page, "2nd Time Play");
      await page.waitForTimeout(1500);
      await shot(page, "5-reloaded.png");
    }],
    ["the autoplay player plays the body shop to its end", async () => {
      lines.length = 0;
      const started = Date.now();
      await page.goto(address + kAutoplay);
      await logLine(page, "scene 2 loaded", 60000);
      await page.waitForTimeout(3000);
      await shot(page, "6-autoplay.png");
      await logLine(page, "all frames fixed, scene end", 120000);  // the body shop's last task
      await logLine(page, "scene 3 loaded", 30000);
      console.log(`the autoplay player's menu and body shop: ${
        ((Date.now() - started) / 1000).toFixed(1)} s`);
      await shot(page, "7-next-stage.png");
    }],
    ["the game times each clip by its decoded length", async () => {
      const { lengths, durations } = await audio(page);
      const told = Object.keys(lengths);
      expect(told.length > 0, "no clip length asked for");
      for (const path of told) {
        expect(Math.abs(lengths[path] - durations[path]) < 0.03,
               `${path}: ${lengths[path]} s told, ${durations[path]} s decoded`);
      }
      console.log(`clip lengths told and decoded alike: ${told.length}`);
    }],
    ["the test drive and the paint shop open from the address, the menu on a wide screen",
     async () => {
      for (const [name, query, what] of [["8-test-drive", "scene=10&via-menu", "test drive"],
                                         ["9-paint", "scene=8&via-menu", "paint shop"]]) {
        lines.length = 0;
        await page.goto(`${address}?${query}`);
        await logLine(page, firstFrame);
        await page.waitForTimeout(3000);
        await shot(page, `${name}.png`);
        drawCalls[what] = await page.evaluate(() => window.Module.cwDrawCalls);
      }
      // Opened straight from the address, the test drive has no chosen car to show (it asks for
      // car 0, on the desktop too); the stages before it choose one.
      const noCar = problems.findIndex((text) => text.includes("sprite 'TestDriver/car0'"));
      if (noCar >= 0) console.log(`noticed: ${problems.splice(noCar, 1)[0]}`);
      lines.length = 0;
      await page.setViewportSize({ width: 1600, height: 600 });
      await page.goto(address);
      await logLine(page, firstFrame);
      await page.waitForTimeout(2000);
      await shot(page, "10-wide.png");
      console.log("draw calls a frame: " +
                  Object.entries(drawCalls).map(([what, calls]) => `${what} ${calls}`).join(", "));
    }],
    ["a browser that plays no sound says so once and the game goes on", async () => {
      const browsers = [
        ["without WebAudio", () => { delete window.AudioContext; delete window.webkitAudioContext; },
         "web: no sound (this browser has no WebAudio): the game runs silent"],
        ["refusing to start it", () => {
          AudioContext.prototype.resume = () => Promise.reject(new Error("not allowed"));
        }, "web: the browser would not start the sound (not allowed): the game runs silent"],
      ];
      for (const [what, takeSoundAway, line] of browsers) {
        const silent = await touchScreen();
        const said = [];
        const tab = await silent.newPage();
        tab.on("console", (message) => said.push(message.text()));
        tab.on("pageerror", (error) => said.push(`page error: ${error}`));
        await tab.addInitScript(takeSoundAway);
        await tab.goto(address);
        await saidLine(tab, said, firstFrame);
        await tab.waitForTimeout(2000);
        await tab.touchscreen.tap(680, 588);  // OK
        await tab.waitForTimeout(1000);
        await tab.touchscreen.tap(1145, 580);  // play
        await saidLine(tab, said, "scene 1 loaded", 8000).catch(() => {});
        await silent.close();
        const told = said.filter((text) => text === line).length;
        expect(told === 1, `${what}: "${line}" said ${told} times`);
        expect(said.includes("scene 1 loaded"), `${what}: play did not start the game`);
        const errors = said.filter((text) => text.startsWith("page error"));
        expect(errors.length === 0, `${what}: ${errors}`);
      }
    }],
  ];
  for (const [name, run] of steps) {
    try {
      await run();
      expect(problems.length === 0, problems.join("; "));
      console.log(`ok: ${name}`);
      passed++;
    } catch (error) {
      console.log(`FAILED: ${name}: ${error.message}`);
      console.log(lines.slice(-30).map((line) => `page: ${line}`).join("\n"));
      failed = steps.length - passed;
      break;
    }
  }
  console.log(`screenshots in ${shots}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
