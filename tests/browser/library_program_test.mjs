// SPDX-License-Identifier: GPL-3.0-or-later
// The library program's road as a person walks it in the browser it opens:
// the welcome choice, a language downloaded from the confirmation, its
// progress followed to the ready notice, its book read, another download
// paused and resumed, the first removed after its question, and the program
// stopped from the page.
// Debian's Chromium through puppeteer-core, against the reference server.
//
//   node library_program_test.mjs BUILD_DIR NODE_MODULES [SHOTS_DIR]
//
// The same road runs against the Windows program under Wine when
// VEXALO_ROAD_WINE_PROGRAM names its installed .exe (started with wine64 in
// the WINEPREFIX of the environment) and VEXALO_ROAD_LIBRARY the folder it
// keeps its library in, as seen from Linux.

import { test, after } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import crypto from "node:crypto";
import { seriousViolations } from "./accessibility.mjs";
import { freePort, start as startProgram } from "./processes.mjs";

const [buildDir, nodeModules, shotsDir] = process.argv.slice(2);
if (!buildDir || !nodeModules) {
  console.error("usage: node library_program_test.mjs BUILD_DIR NODE_MODULES [SHOTS_DIR]");
  process.exit(2);
}
const require = createRequire(path.join(nodeModules, "index.js"));
const puppeteer = require("puppeteer-core");

const wineProgram = process.env.VEXALO_ROAD_WINE_PROGRAM;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "vexalo-library-road-"));
// The French book's file is named in Arabic in its address, as the content
// server writes it, and must arrive under that name with its bytes.
const ARABIC_FILE = "دليل-الصلاة.pdf";
const children = [];
let browser;

after(async () => {
  if (browser) await browser.close();
  for (const child of children) if (child.exitCode === null) child.kill("SIGKILL");
  fs.rmSync(work, { recursive: true, force: true });
});

const axeSource = path.join(nodeModules, "axe-core", "axe.min.js");
const VIEWPORTS = { phone: { width: 360, height: 640, isMobile: true, hasTouch: true }, desktop: { width: 1366, height: 768 } };

async function shot(page, name) {
  if (!shotsDir) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  // A whole page only when it is longer than the screen: Chromium draws a
  // right-to-left page shorter than its screen shifted when asked for the whole.
  const longer = await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight);
  await page.screenshot({ path: path.join(shotsDir, `library-${name}.png`), fullPage: longer });
}

// What the person sees at `address` (a path after "/en" or "/ar"), in both
// languages at both sizes, seen from another tab of the same browser: taken
// only when asked for pictures. Nothing it shows may be wider than the screen.
async function shotsEverywhere(name, address) {
  if (!shotsDir) return;
  for (const ui of ["en", "ar"]) {
    for (const [size, viewport] of Object.entries(VIEWPORTS)) {
      // A tab of its own each time: a tab that changes from a phone's size
      // to a desktop's keeps a scroll the picture would show.
      const tab = await browser.newPage();
      await tab.setViewport(viewport);
      await tab.goto(`${base}/${ui}${address}`);
      const overflow = await tab.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 1, `${ui}${address} at ${size} is ${overflow} px wider than the screen`);
      await shot(tab, `${name}-${ui}-${size}`);
      await tab.close();
    }
  }
}

// axe-core over an owner's page in both languages: nothing serious or critical.
async function accessible(address) {
  const tab = await browser.newPage();
  // axe is put into the page by the test, past the page's own policy.
  await tab.setBypassCSP(true);
  for (const ui of ["en", "ar"]) {
    await tab.goto(`${base}/${ui}${address}`);
    assert.deepEqual(await seriousViolations(tab, axeSource), [], `${ui}${address}`);
  }
  await tab.close();
}

let base;

// The language row of `name` on the owner's page: its state words and links.
async function languageRow(page, name) {
  return page.$$eval(".language-rows li", (rows, wanted) => {
    const row = rows.find((li) => li.querySelector(".title").textContent.includes(wanted));
    return {
      meta: Array.from(row.querySelectorAll(".meta"), (meta) => meta.textContent),
      links: Array.from(row.querySelectorAll("a.button"), (a) => ({ text: a.textContent, href: a.getAttribute("href") })),
    };
  }, name);
}

test("welcome, a download followed to its end and read, another paused and resumed, a removal, and the end, all from the browser", async () => {
  const corpus = path.join(work, "corpus");
  fs.cpSync(path.join(buildDir, "tools/content-server/sample-corpus"), corpus, { recursive: true });
  const corpusFile = path.join(corpus, "corpus.json");
  const sample = JSON.parse(fs.readFileSync(corpusFile, "utf8"));
  for (const content of sample.contents)
    for (const attachment of content.attachments ?? [])
      if (attachment.url.endsWith("/fr/guide-priere.pdf"))
        attachment.url = "{server}/storage/contents/fr/" + ARABIC_FILE;
  fs.writeFileSync(corpusFile, JSON.stringify(sample));
  fs.renameSync(path.join(corpus, "storage/contents/fr/guide-priere.pdf"), path.join(corpus, "storage/contents/fr", ARABIC_FILE));
  const serverPort = await freePort();
  // A far server, so that a download lasts long enough to be watched.
  await startProgram(children, path.join(buildDir, "tools/content-server/vexalo-content-server"),
              ["--corpus", corpus, "--port", String(serverPort), "--quiet", "--file-rate", "5000"], {}, "listening on");
  const port = await freePort();
  base = `http://127.0.0.1:${port}`;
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
  const serves = async () => (await fetch(`${base}/en/read/`)).status === 200;
  let program;
  let address;
  let library;
  const began = performance.now();
  if (wineProgram) {
    // Under Wine, as the Start menu's shortcut starts it, but without a browser:
    // this test's browser comes with the key, as the person's would.
    library = process.env.VEXALO_ROAD_LIBRARY;
    program = await startProgram(
      children, "/usr/lib/wine/wine64",
      [wineProgram, "--no-browser", "--port", String(port), "--server-base", `http://127.0.0.1:${serverPort}`],
      { env: { ...process.env, WINEDEBUG: "-all" }, readyWithin: 120000 }, serves);
    address = `${base}/?key=${fs.readFileSync(path.join(library, "vexalo-library.key"), "utf8").trim()}`;
  } else {
    // The program opens "the browser": a stand-in that writes the address
    // down, where this test's browser then goes, as the person's would.
    const bin = path.join(work, "bin");
    fs.mkdirSync(bin);
    const opened = path.join(work, "opened.txt");
    fs.writeFileSync(path.join(bin, "xdg-open"), `#!/bin/sh\necho "$1" >> "${opened}"\n`, { mode: 0o755 });
    library = path.join(work, "data", "org.vexalo.VexaloDesktop");
    program = await startProgram(
      children,
      path.join(buildDir, "src/library_program/vexalo-library"),
      ["--port", String(port), "--server-base", `http://127.0.0.1:${serverPort}`],
      { env: { ...process.env, PATH: `${bin}:${process.env.PATH}`, XDG_DATA_HOME: path.join(work, "data") } },
      serves,
    );
    for (let i = 0; i < 50 && !fs.existsSync(opened); ++i) await new Promise((r) => setTimeout(r, 100));
    address = fs.readFileSync(opened, "utf8").trim();
  }
  assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/\?key=[0-9a-f]{64}$/);

  // The key leaves the address for a cookie; the owner's page welcomes.
  await page.goto(address);
  // From the program's start to its first page shown (its load event).
  console.log(`# from the start to the first page shown: ${Math.round(performance.now() - began)} ms`);
  assert.equal(new URL(page.url()).pathname, "/en/manage/");
  assert.equal(new URL(page.url()).search, "");
  assert.ok(await page.$eval("h2#welcome", (h2) => h2.textContent === "Welcome!"));
  await shotsEverywhere("welcome", "/manage/");
  await accessible("/manage/");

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

  // Its progress shows without a reload: the contents stored so far grow.
  await page.waitForFunction(() => /^[1-9]\d* contents stored$/.test(
    document.querySelector('#activity [data-role="stored"]')?.textContent ?? ""), { timeout: 30000 });
  await shotsEverywhere("downloading", "/manage/");
  // Done: the ready notice comes by itself, with the way to the listing.
  await page.waitForSelector("#notices .notice", { timeout: 60000 });
  const notice = await page.$eval("#notices .notice p", (p) => p.textContent);
  assert.match(notice, /^French \(Muslims\) is ready: [1-9]\d* contents$/);
  assert.equal(await page.$("#activity .operation"), null);
  await shotsEverywhere("ready", "/manage/");
  await accessible("/manage/");
  assert.deepEqual((await languageRow(page, "Français")).meta, ["Muslim · Downloaded"]);
  // The book's Arabic name came through whole, and so did its bytes.
  const sha = (file) => crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
  const stored = fs.readdirSync(path.join(library, "storage/contents"))
    .map((id) => path.join(library, "storage/contents", id, ARABIC_FILE)).filter((file) => fs.existsSync(file));
  assert.equal(stored.length, 1, `no ${ARABIC_FILE} in ${library}`);
  assert.equal(sha(stored[0]), sha(path.join(corpus, "storage/contents/fr", ARABIC_FILE)));

  // The notice opens French's listing; its book opens in the reader.
  await Promise.all([page.waitForNavigation(), page.click("#notices .notice a.button")]);
  assert.equal(new URL(page.url()).pathname, "/en/read/fr/muslims");
  await Promise.all([page.waitForNavigation(), page.click(".cards a")]);
  const reader = await page.$("a.button.primary");
  assert.ok(reader, "no book to read");
  await Promise.all([page.waitForNavigation(), reader.click()]);
  await page.waitForFunction(() => Number(document.querySelector(".pdf").dataset.textPages || 0) >= 1, { timeout: 20000 });

  // Another download, paused while it runs and resumed, to its end.
  await page.goto(`${base}/en/manage/`);
  const english = (await languageRow(page, "English")).links.find((link) => link.href.includes("audience=muslim"));
  await Promise.all([page.waitForNavigation(), page.click(`a[href="${english.href}"]`)]);
  await Promise.all([page.waitForNavigation(), page.click("form.change button.primary")]);
  await page.waitForSelector('#activity [data-role="stored"]', { timeout: 30000 });
  const pause = await page.waitForSelector('#activity form[action="/manage/pause"] button');
  await Promise.all([page.waitForNavigation(), pause.click()]);
  const pausedLine = await page.$eval("#activity .operation .meta", (meta) => meta.textContent);
  assert.equal(pausedLine, "Paused");
  assert.deepEqual((await languageRow(page, "English")).meta[0], "Muslim · Paused");
  // Paused stays paused: the engine takes nothing more of it.
  const storedWhilePaused = JSON.parse(await (await fetch(`${base}/manage/status.json`, {
    headers: { Cookie: (await page.cookies()).map((c) => `${c.name}=${c.value}`).join("; ") } })).text());
  assert.equal(storedWhilePaused.operations.length, 1);
  assert.equal(storedWhilePaused.operations[0].paused, true);
  const resume = await page.$('#activity form[action="/manage/resume"] button');
  await Promise.all([page.waitForNavigation(), resume.click()]);
  await page.waitForFunction(
    () => Array.from(document.querySelectorAll("#notices .notice p")).some((p) => p.textContent.startsWith("English (Muslims) is ready")),
    { timeout: 60000 },
  );

  // French removed, after the desktop's question with the space it frees.
  const remove = (await languageRow(page, "Français")).links.find((link) => link.href.includes("/remove?"));
  assert.equal(remove.text, "Remove Français for Muslims");
  await Promise.all([page.waitForNavigation(), page.click(`a[href="${remove.href}"]`)]);
  assert.equal(await page.$eval("h1", (h1) => h1.textContent), "Remove Français for Muslims?");
  assert.match(await page.$eval("main p", (p) => p.textContent),
               /^\d+(\.\d)? (B|KB|MB) will be freed on the disk\. It can be downloaded again later\.$/);
  await shotsEverywhere("remove", new URL(page.url()).pathname.replace(/^\/en/, "") + new URL(page.url()).search);
  await accessible(new URL(page.url()).pathname.replace(/^\/en/, "") + new URL(page.url()).search);
  // Asked by the keyboard: Tab to "Remove", Enter.
  await page.focus("main form.change button");
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
  await page.waitForFunction(() => {
    const row = Array.from(document.querySelectorAll(".language-rows li"))
      .find((li) => li.querySelector(".title").textContent.includes("Français"));
    return row && Array.from(row.querySelectorAll("a.button")).some((a) => a.getAttribute("href").includes("/download?language=fr&audience=muslim"));
  }, { timeout: 30000 });
  const listing = await fetch(`${base}/en/read/fr/muslims`);
  assert.equal(listing.status, 404);

  // "Stop the program" from the owner's page: it ends, well.
  await page.goto(`${base}/en/manage/`);
  const ended = new Promise((resolve) => program.once("exit", (code) => resolve(code)));
  await page.click(".stop button");
  assert.equal(await ended, 0);
  assert.deepEqual(problems, []);
});
