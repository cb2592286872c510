// The web version in a real browser, run by hand: serves the web build on a loopback port,
// opens the page in the system's headless chromium through playwright-core, waits for the
// menu and keeps a screenshot, then taps the privacy note's OK and play with a finger, and
// reloads the page to see the stored settings come back, then opens the test drive and the
// paint shop from the address and the menu on a wide screen, with a screenshot of each step.
// Prints the download's size, how long the page took to its first frame and the draw calls
// a frame of each screen.
//
//   node tests/web/check.mjs [build folder] [screenshot folder]
import { createServer } from "node:http";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync } from "node:fs";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

const root = resolve(process.argv[2] ?? "build/web");
const shots = resolve(process.argv[3] ?? "/tmp/carworks-web-shots");
mkdirSync(shots, { recursive: true });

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

const download = readdirSync(root)
  .filter((name) => /\.(html|js|wasm|data)$/.test(name))
  .reduce((sum, name) => sum + statSync(join(root, name)).size, 0);
console.log(`download: ${(download / 1e6).toFixed(2)} MB`);

const executablePath = process.env.CHROMIUM ??
  execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const browser = await chromium.launch({
  executablePath,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run"],
});
let failed = false;
const lines = [];
try {
  const context = await browser.newContext({ viewport: { width: 1360, height: 768 }, hasTouch: true });
  const page = await context.newPage();
  page.on("console", (message) => {
    lines.push(message.text());
    console.log(`page: ${message.text()}`);
  });
  page.on("pageerror", (error) => {
    failed = true;
    console.log(`page error: ${error}`);
  });
  const waitForLine = async (line) => {
    for (let waited = 0; !lines.includes(line); waited += 100) {
      if (waited > 20000) throw new Error(`the page never logged "${line}"`);
      await page.waitForTimeout(100);
    }
  };
  const started = Date.now();
  await page.goto(address);
  await page.waitForFunction(() => window.Module?.cwFrames > 0,
                             null, { timeout: 20000 });
  console.log(`first frame after: ${((Date.now() - started) / 1000).toFixed(2)} s`);
  await page.waitForTimeout(2000);  // the menu's images come in and its entrance plays
  await page.screenshot({ path: join(shots, "1-menu.png") });
  const menuDrawCalls = await page.evaluate(() => window.Module.cwDrawCalls);
  await page.touchscreen.tap(680, 588);  // the privacy note's green OK
  await page.waitForTimeout(1500);
  await page.screenshot({ path: join(shots, "2-after-ok.png") });
  await page.touchscreen.tap(1145, 580);  // the menu's play button
  await page.waitForTimeout(3000);
  await page.screenshot({ path: join(shots, "3-after-play.png") });
  const drawCalls = { menu: menuDrawCalls };
  await waitForLine("scene 2 loaded");
  await page.waitForTimeout(2000);
  await page.screenshot({ path: join(shots, "3-body-shop-ad.png") });  // the test interstitial
  await page.touchscreen.tap(1312, 48);  // its close button
  await page.waitForTimeout(2000);
  await page.screenshot({ path: join(shots, "3-body-shop.png") });
  drawCalls["body shop"] = await page.evaluate(() => window.Module.cwDrawCalls);
  // The settings the first run wrote come back from localStorage.
  lines.length = 0;
  await page.reload();
  await page.waitForFunction(() => window.Module?.cwFrames > 0, null, { timeout: 20000 });
  await page.waitForTimeout(1000);
  await page.screenshot({ path: join(shots, "4-reloaded.png") });
  if (!lines.includes("2nd Time Play")) {
    failed = true;
    console.log("the reloaded page forgot the settings");
  }
  // Stages opened straight from the address, and the menu on a screen wider than the game's.
  for (const [name, query, what] of [["5-test-drive", "scene=10&via-menu", "test drive"],
                                     ["6-paint", "scene=8&via-menu", "paint shop"]]) {
    await page.goto(`${address}?${query}`);
    await page.waitForFunction(() => window.Module?.cwFrames > 0, null, { timeout: 20000 });
    await page.waitForTimeout(3000);
    await page.screenshot({ path: join(shots, `${name}.png`) });
    drawCalls[what] = await page.evaluate(() => window.Module.cwDrawCalls);
  }
  await page.setViewportSize({ width: 1600, height: 600 });
  await page.goto(address);
  await page.waitForFunction(() => window.Module?.cwFrames > 0, null, { timeout: 20000 });
  await page.waitForTimeout(2000);
  await page.screenshot({ path: join(shots, "7-wide.png") });
  console.log("draw calls a frame: " +
              Object.entries(drawCalls).map(([what, calls]) => `${what} ${calls}`).join(", "));
  console.log(`screenshots in ${shots}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
