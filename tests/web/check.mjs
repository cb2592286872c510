// The web version in a real browser, run by hand: serves the web build on a loopback port,
// opens the page in the system's headless chromium through playwright-core, waits for the
// menu and keeps a screenshot, then taps the privacy note's OK and play with a finger, and
// reloads the page to see the stored settings come back, with a screenshot of each step.
// Prints the download's size and how long the page took to its first frame.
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
  const started = Date.now();
  await page.goto(address);
  await page.waitForFunction(() => window.Module?.cwFrames > 0,
                             null, { timeout: 20000 });
  console.log(`first frame after: ${((Date.now() - started) / 1000).toFixed(2)} s`);
  await page.waitForTimeout(2000);  // the menu's images come in and its entrance plays
  await page.screenshot({ path: join(shots, "1-menu.png") });
  await page.touchscreen.tap(680, 588);  // the privacy note's green OK
  await page.waitForTimeout(1500);
  await page.screenshot({ path: join(shots, "2-after-ok.png") });
  await page.touchscreen.tap(1145, 580);  // the menu's play button
  await page.waitForTimeout(3000);
  await page.screenshot({ path: join(shots, "3-after-play.png") });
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
  console.log(`screenshots in ${shots}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
