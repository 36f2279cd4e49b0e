// The library program's road as a person walks it in the browser it opens:
// the welcome choice, a language downloaded from the confirmation, its
// progress followed, its book read, and the program stopped from the page.
// Debian's Chromium through puppeteer-core, against the reference server.
//
//   node library_program_test.mjs BUILD_DIR NODE_MODULES [SHOTS_DIR]

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { freePort, start as startProgram } from "./processes.mjs";

const [buildDir, nodeModules, shotsDir] = process.argv.slice(2);
if (!buildDir || !nodeModules) {
  console.error("usage: node library_program_test.mjs BUILD_DIR NODE_MODULES [SHOTS_DIR]");
  process.exit(2);
}
const require = createRequire(path.join(nodeModules, "index.js"));
const puppeteer = require("puppeteer-core");

const work = fs.mkdtempSync(path.join(os.tmpdir(), "vexalo-library-road-"));
const children = [];
let browser;

after(async () => {
  if (browser) await browser.close();
  for (const child of children) if (child.exitCode === null) child.kill("SIGKILL");
  fs.rmSync(work, { recursive: true, force: true });
});

async function shot(page, name) {
  if (!shotsDir) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: path.join(shotsDir, `library-${name}.png`), fullPage: true });
}

test("welcome, a download, its book read, and the program stopped, all from the browser", async () => {
  const serverPort = await freePort();
  await startProgram(children, path.join(buildDir, "tools/content-server/vexalo-content-server"),
              ["--port", String(serverPort), "--quiet"], {}, "listening on");
  // The program opens "the browser": a stand-in that writes the address down,
  // where this test's browser then goes, as the person's would.
  const bin = path.join(work, "bin");
  fs.mkdirSync(bin);
  const opened = path.join(work, "opened.txt");
  fs.writeFileSync(path.join(bin, "xdg-open"), `#!/bin/sh\necho "$1" >> "${opened}"\n`, { mode: 0o755 });
  const port = await freePort();
  const program = await startProgram(
    children,
    path.join(buildDir, "src/library_program/vexalo-library"),
    ["--port", String(port), "--server-base", `http://127.0.0.1:${serverPort}`],
    { env: { ...process.env, PATH: `${bin}:${process.env.PATH}`, XDG_DATA_HOME: path.join(work, "data") } },
    "Serving the library",
  );
  for (let i = 0; i < 50 && !fs.existsSync(opened); ++i) await new Promise((r) => setTimeout(r, 100));
  const address = fs.readFileSync(opened, "utf8").trim();
  assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/\?key=[0-9a-f]{64}$/);

  browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));

  // The key leaves the address for a cookie; the owner's page welcomes.
  await page.goto(address);
  assert.equal(new URL(page.url()).pathname, "/en/manage/");
  assert.equal(new URL(page.url()).search, "");
  assert.ok(await page.$eval("h2#welcome", (h2) => h2.textContent === "Welcome!"));
  await shot(page, "welcome");

  // "Lite Version", by the keyboard: the choice goes and stays gone.
  await page.focus(".welcome button.primary");
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
  assert.equal(await page.$("h2#welcome"), null);

  // French for Muslims, through the desktop's confirmation.
  const rowTitles = await page.$$eval(".language-rows li .title", (titles) => titles.map((t) => t.textContent));
  assert.ok(rowTitles.includes("Français"), `languages: ${rowTitles}`);
  const download = await page.$$eval(".language-rows li", (rows) => {
    const row = rows.find((li) => li.querySelector(".title").textContent.includes("Français"));
    return row.querySelector("a.button").getAttribute("href");
  });
  assert.ok(download.includes("language=fr") && download.includes("audience=muslim"), download);
  await Promise.all([page.waitForNavigation(), page.click(`a[href="${download}"]`)]);
  assert.ok((await page.$eval("main p", (p) => p.textContent)).includes("Français"));
  await shot(page, "confirm");
  await Promise.all([page.waitForNavigation(), page.click("form.change button.primary")]);
  assert.equal(new URL(page.url()).pathname, "/en/manage/");

  // Its progress shows, without a reload, until it is done.
  await page.waitForFunction(
    () => !document.querySelector("#activity .operation") && document.querySelector("#activity .empty"),
    { timeout: 30000 },
  );
  await shot(page, "done");
  await page.reload();
  const french = await page.$$eval(".language-rows li", (rows) =>
    rows.find((li) => li.querySelector(".title").textContent.includes("Français")).querySelector(".meta").textContent);
  assert.equal(french, "Muslim · Downloaded");

  // French is readable, its book opens in the reader.
  await page.click('a.button[href="/en/read/"]');
  await page.waitForSelector('a[href="/en/read/fr/muslims"]');
  await Promise.all([page.waitForNavigation(), page.click('a[href="/en/read/fr/muslims"]')]);
  await Promise.all([page.waitForNavigation(), page.click(".cards a")]);
  const reader = await page.$("a.button.primary");
  assert.ok(reader, "no book to read");
  await Promise.all([page.waitForNavigation(), reader.click()]);
  await page.waitForFunction(() => Number(document.querySelector(".pdf").dataset.textPages || 0) >= 1, { timeout: 20000 });

  // "Stop the program" from the owner's page: it ends, well.
  await page.goto(`http://127.0.0.1:${port}/en/manage/`);
  const ended = new Promise((resolve) => program.once("exit", (code) => resolve(code)));
  await page.click(".stop button");
  assert.equal(await ended, 0);
  assert.deepEqual(problems, []);
});
