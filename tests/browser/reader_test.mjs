// SPDX-License-Identifier: GPL-3.0-or-later
// The browser reader in a real browser: Debian's Chromium driven by
// puppeteer-core, against a library filled from the reference content server
// (its sample corpus plus a content of hostile texts) and shared by the
// program itself (--share-library).
//
//   node reader_test.mjs BUILD_DIR NODE_MODULES [SHOTS_DIR]
//
// With SHOTS_DIR, every page of the table is also saved there as a picture.

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { seriousViolations } from "./accessibility.mjs";
import { freePort, start as startProgram } from "./processes.mjs";

const [buildDir, nodeModules, shotsDir] = process.argv.slice(2);
if (!buildDir || !nodeModules) {
  console.error("usage: node reader_test.mjs BUILD_DIR NODE_MODULES [SHOTS_DIR]");
  process.exit(2);
}
const require = createRequire(path.join(nodeModules, "index.js"));
const puppeteer = require("puppeteer-core");
const axeSource = path.join(nodeModules, "axe-core", "axe.min.js");

const HOSTILE_TITLE = "<script>window.__pwned=1</script>";
const HOSTILE_ARABIC = "\"><img src=x onerror=window.__pwned=1>";
const HOSTILE_AUTHOR = "\u202E<b>rorrim</b>";
const HOSTILE_FILE = "\"><img src=x onerror=window.__pwned=1>.pdf";

const work = fs.mkdtempSync(path.join(os.tmpdir(), "vexalo-reader-"));
const children = [];
let base = "";
let browser;

// The sample corpus with one more French content for Muslims whose texts are
// attacks on the page that shows them.
function hostileCorpus(folder) {
  fs.cpSync(path.join(buildDir, "tools/content-server/sample-corpus"), folder, { recursive: true });
  const file = path.join(folder, "corpus.json");
  const corpus = JSON.parse(fs.readFileSync(file, "utf8"));
  const book = corpus.contents.find((content) => content.id === 135);
  const hostile = structuredClone(book);
  Object.assign(hostile, {
    id: 190,
    source_id: 5190,
    name: HOSTILE_TITLE,
    name_ar: HOSTILE_ARABIC,
    description: `${HOSTILE_TITLE} javascript:window.__pwned=1 ${HOSTILE_ARABIC}`,
    description_ar: HOSTILE_ARABIC,
    content_order: 99,
    authors: { source_id: 9190, name: HOSTILE_AUTHOR, locale: "fr" },
    attachments: [
      {
        url: "{server}/storage/contents/fr/" + encodeURIComponent(HOSTILE_FILE),
        order: 1,
        extension: "PDF",
        description: HOSTILE_TITLE,
      },
      { url: "javascript:window.__pwned=1", order: 2, extension: "LINK", description: "link" },
    ],
  });
  corpus.contents.push(hostile);
  fs.writeFileSync(file, JSON.stringify(corpus));
  fs.copyFileSync(
    path.join(folder, "storage/contents/fr/guide-priere.pdf"),
    path.join(folder, "storage/contents/fr", HOSTILE_FILE),
  );
}

before(async () => {
  const corpus = path.join(work, "corpus");
  hostileCorpus(corpus);
  const serverPort = await freePort();
  await startProgram(
    children,
    path.join(buildDir, "tools/content-server/vexalo-content-server"),
    ["--corpus", corpus, "--port", String(serverPort), "--quiet"],
    {},
    "listening on",
  );
  const library = path.join(work, "library");
  fs.mkdirSync(library);
  execFileSync(path.join(buildDir, "tests/browser/vexalo-fill-library"), [
    library,
    `http://127.0.0.1:${serverPort}`,
    "fr:muslim",
    "ar:muslim",
    "en:non-muslim",
  ]);
  const sharePort = await freePort();
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(work, "config") };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  await startProgram(
    children,
    path.join(buildDir, "src/app/vexalo-desktop"),
    ["--share-library", "--share-port", String(sharePort)],
    { cwd: library, env },
    "Sharing the library",
  );
  base = `http://127.0.0.1:${sharePort}`;
  browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--autoplay-policy=no-user-gesture-required",
    ],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const child of children) child.kill("SIGTERM");
  fs.rmSync(work, { recursive: true, force: true });
});

const VIEWPORTS = {
  phone: { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  desktop: { width: 1366, height: 768, deviceScaleFactor: 1 },
};

async function openPage(viewport = VIEWPORTS.desktop, { javaScript = true } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.setJavaScriptEnabled(javaScript);
  const problems = [];
  page.on("pageerror", (error) => problems.push(String(error)));
  page.on("console", (message) => {
    if (message.type() === "error" && !message.text().startsWith("Failed to load resource"))
      problems.push(message.text());
  });
  page.on("response", (response) => {
    if (response.status() >= 400 && !response.url().includes("/content/999999"))
      problems.push(`${response.status()} ${response.url()}`);
  });
  page.problems = problems;
  return page;
}

// Ids of the library's contents, read from its pages.
async function contentIdByTitle(page, ui, abrAudience, title) {
  await page.goto(`${base}/${ui}/read/${abrAudience}`);
  const href = await page.$$eval(
    ".cards a",
    (links, wanted) => links.find((link) => link.textContent.includes(wanted))?.getAttribute("href"),
    title,
  );
  assert.ok(href, `no card titled ${title}`);
  return href.split("/").pop();
}

test("every page in both languages, on a phone and on a desktop", async () => {
  const page = await openPage();
  const book = await contentIdByTitle(page, "en", "fr/muslims", "Guide pratique de la prière");
  await page.close();
  const pages = [
    { name: "home", path: "", heading: { en: "Tamrel", ar: "موسوعة Tamrel" } },
    { name: "listing", path: "fr/muslims?q=pri%C3%A8re", heading: { en: "French", ar: "الفرنسية" } },
    { name: "content", path: `content/${book}`, heading: { en: "Guide pratique", ar: "" } },
    { name: "pdf", path: `content/${book}/file/1`, heading: { en: "Guide pratique", ar: "" } },
    { name: "search", path: "search?q=priere", heading: { en: "Search results", ar: "نتائج البحث" } },
    { name: "404", path: "content/999999", heading: { en: "This page is not in the library", ar: "هذه الصفحة غير موجودة في المكتبة" }, status: 404 },
  ];
  for (const [viewportName, viewport] of Object.entries(VIEWPORTS)) {
    for (const ui of ["en", "ar"]) {
      for (const spec of pages) {
        const where = `${spec.name} ${ui} ${viewportName}`;
        const tab = await openPage(viewport);
        const answer = await tab.goto(`${base}/${ui}/read/${spec.path}`, { waitUntil: "networkidle0" });
        assert.equal(answer.status(), spec.status ?? 200, where);
        assert.equal(await tab.$eval("html", (html) => html.dir), ui === "ar" ? "rtl" : "ltr", where);
        const heading = await tab.$eval("h1", (h1) => h1.textContent.trim());
        assert.ok(heading.length > 0, `${where}: no heading`);
        if (spec.heading[ui]) assert.ok(heading.includes(spec.heading[ui]), `${where}: heading "${heading}"`);
        if (spec.name === "pdf") await tab.waitForSelector(".pdf.ready [data-page-number]", { timeout: 15000 });
        // Nothing wider than the screen, and every control big enough for a finger.
        // A phone's browser widens its layout to fit what overflows, so the
        // page is measured against the screen's own width.
        const layout = await tab.evaluate((screenWidth) => {
          const small = [];
          for (const element of document.querySelectorAll("a, button, input, select, audio, video")) {
            const box = element.getBoundingClientRect();
            const style = getComputedStyle(element);
            if (box.width === 0 || box.height === 0 || style.visibility === "hidden") continue;
            if (element.closest(".skip, .textLayer, .annotationLayer")) continue;
            if (box.height < 44 || box.width < 44)
              small.push(`${element.tagName} "${(element.textContent || element.getAttribute("aria-label") || "").trim().slice(0, 30)}" ${Math.round(box.width)}x${Math.round(box.height)}`);
          }
          return {
            overflow: Math.max(document.documentElement.scrollWidth, window.innerWidth) - screenWidth,
            small,
          };
        }, viewport.width);
        assert.ok(layout.overflow <= 0, `${where}: ${layout.overflow}px wider than the screen`);
        assert.deepEqual(layout.small, [], `${where}: controls under 44 px`);
        assert.deepEqual(tab.problems, [], `${where}: errors in the page`);
        // Whole pages on the phone; on the desktop the screen as shown
        // (Chromium's whole-page capture shifts right-to-left pages).
        if (shotsDir) {
          fs.mkdirSync(shotsDir, { recursive: true });
          await tab.screenshot({ path: path.join(shotsDir, `${spec.name}-${ui}-${viewportName}.png`), fullPage: spec.name !== "pdf" && viewportName === "phone" });
        }
        await tab.close();
      }
    }
  }
});

test("typing in the search fields finds what the desktop finds", async () => {
  const page = await openPage(VIEWPORTS.phone);
  await page.goto(`${base}/en/read/fr/muslims`);
  await page.click("#listing-search");
  await page.keyboard.type("priere");
  // The results follow the typing, without a new page.
  await page.waitForFunction(() => document.querySelector(".count").textContent.includes("1 content"), { timeout: 5000 });
  const titles = await page.$$eval(".cards .title", (list) => list.map((title) => title.textContent));
  assert.deepEqual(titles, ["Guide pratique de la prière quotidienne"]);
  assert.ok(page.url().includes("q=priere"), page.url());

  // The library search from the bar, sent with Enter.
  await page.click("#library-search");
  await page.keyboard.type("priere");
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
  assert.ok(page.url().endsWith("/en/read/search?q=priere"), page.url());
  const groups = await page.$$eval(".group h2", (list) => list.map((heading) => heading.textContent));
  assert.ok(groups.length >= 1, "no language group");
  const marked = await page.$$eval(".hits mark", (list) => list.map((mark) => mark.textContent.toLowerCase()));
  assert.ok(marked.includes("prière"), `marked: ${marked}`);

  // Arabic with harakat finds the same as without.
  await page.goto(`${base}/ar/read/ar/muslims`);
  await page.click("#listing-search");
  await page.keyboard.type("الصَّلاة");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => location.search.includes("q="));
  const withHarakat = await page.$$eval(".cards .title", (list) => list.map((title) => title.textContent));
  await page.goto(`${base}/ar/read/ar/muslims?q=${encodeURIComponent("الصلاة")}`);
  const without = await page.$$eval(".cards .title", (list) => list.map((title) => title.textContent));
  assert.ok(without.length > 0, "nothing found for الصلاة");
  assert.deepEqual(withHarakat, without);
  await page.close();
});

test("the keyboard reaches the content first and shows where it is", async () => {
  const page = await openPage();
  await page.goto(`${base}/en/read/fr/muslims`);
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.className), "skip");
  const skip = await page.evaluate(() => document.activeElement.getBoundingClientRect().top);
  assert.ok(skip >= 0, "the skip link stays out of sight when focused");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Tab");
  const focused = await page.evaluate(() => ({
    inMain: !!document.activeElement.closest("main"),
    outline: getComputedStyle(document.activeElement).outlineStyle,
  }));
  assert.ok(focused.inMain, "Tab after the skip link left the content");
  assert.notEqual(focused.outline, "none", "no visible focus");
  await page.close();
});

test("the PDF reader draws pages, finds words and remembers the page", async () => {
  const page = await openPage();
  const book = await contentIdByTitle(page, "en", "fr/muslims", "Guide pratique de la prière");
  await page.goto(`${base}/en/read/content/${book}`);
  await Promise.all([page.waitForNavigation(), page.click("a.primary")]);
  await page.waitForFunction(() => Number(document.querySelector(".pdf").dataset.textPages || 0) >= 1, { timeout: 15000 });
  const drawn = await page.evaluate(() => {
    const canvas = document.querySelector(".page canvas");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let dark = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 300) ++dark;
    return { dark, words: document.querySelector(".page .textLayer").textContent };
  });
  assert.ok(drawn.dark > 500, `only ${drawn.dark} dark pixels`);
  assert.ok(drawn.words.includes("Sample Book"), `text layer: ${drawn.words.slice(0, 80)}`);
  assert.equal(await page.$eval("[data-role=count]", (count) => count.textContent), "of 2");

  await page.click("#doc-search");
  await page.keyboard.type("placeholder");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => Number(document.querySelector(".pdf").dataset.matches || 0) >= 1, { timeout: 10000 });
  await page.waitForFunction(() => document.querySelector("#page-number").value === "2", { timeout: 10000 });

  // Back later, the reader starts on the page left.
  await page.reload();
  await page.waitForFunction(() => document.querySelector("#page-number").value === "2", { timeout: 15000 });
  // Go to a page by its number.
  await page.click("#page-number", { clickCount: 3 });
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => localStorage.getItem(document.querySelector(".pdf").dataset.key) === "1");
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("without JavaScript the pages still work and the PDF is offered for download", async () => {
  const page = await openPage(VIEWPORTS.phone, { javaScript: false });
  await page.goto(`${base}/en/read/fr/muslims`);
  await page.click("#listing-search");
  await page.keyboard.type("ablutions");
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
  const titles = await page.$$eval(".cards .title", (list) => list.map((title) => title.textContent));
  assert.deepEqual(titles, ["Les étapes des ablutions"]);
  await Promise.all([page.waitForNavigation(), page.click(".cards a")]);
  assert.ok(await page.$("video"), "no video player");
  const book = await contentIdByTitle(page, "en", "fr/muslims", "Guide pratique de la prière");
  await page.goto(`${base}/en/read/content/${book}/file/1`);
  const fallback = await page.$eval(".fallback", (element) => ({
    shown: getComputedStyle(element).display !== "none",
    link: element.querySelector("a").getAttribute("href"),
  }));
  assert.ok(fallback.shown, "no download offered");
  assert.ok(fallback.link.endsWith("/1?download=1"), fallback.link);
  await page.close();
});

test("audio plays in the page and a download arrives whole", async () => {
  const page = await openPage();
  const audio = await contentIdByTitle(page, "en", "fr/muslims", "Méditations sur la patience");
  await page.goto(`${base}/en/read/content/${audio}`);
  await page.$eval("audio", (element) => element.play());
  await page.waitForFunction(() => document.querySelector("audio").currentTime > 0.5, { timeout: 10000 });

  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads, { recursive: true });
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  const link = await page.$eval(".actions a[download]", (element) => element.getAttribute("download"));
  await page.click(".actions a[download]");
  const saved = path.join(downloads, link);
  for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 100));
  assert.ok(fs.existsSync(saved), `nothing saved as ${link}`);
  const original = path.join(work, "library/storage/contents");
  const stored = fs.readdirSync(original, { recursive: true }).map((name) => path.join(original, name)).find((name) => name.endsWith(link));
  const hash = (file) => crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
  assert.equal(hash(saved), hash(stored));
  await page.close();
});

test("hostile texts are shown as text and run nothing", async () => {
  const page = await openPage();
  const id = await contentIdByTitle(page, "en", "fr/muslims", HOSTILE_TITLE);
  for (const address of [
    `/en/read/content/${id}`,
    `/ar/read/content/${id}`,
    `/ar/read/content/${id}?view=ar`,
    "/en/read/fr/muslims",
    "/ar/read/fr/muslims",
    `/en/read/search?q=${encodeURIComponent("<script>")}`,
    `/en/read/content/${id}/file/1`,
  ]) {
    await page.goto(base + address, { waitUntil: "networkidle0" });
    assert.equal(await page.evaluate(() => window.__pwned), undefined, address);
    assert.equal(await page.$$eval("img[src=x], b", (list) => list.length), 0, address);
  }
  await page.goto(`${base}/en/read/content/${id}`);
  assert.equal(await page.$eval("h1", (h1) => h1.textContent), HOSTILE_TITLE);
  assert.equal(await page.$eval(".other-title", (p) => p.textContent), HOSTILE_ARABIC);
  const links = await page.$$eval("a", (list) => list.map((link) => link.getAttribute("href")));
  assert.ok(links.every((href) => !/^\s*javascript:/i.test(href)), links.join(" "));
  // The file with a hostile name is named as stored, as text.
  const name = await page.$eval(".attachment .name", (span) => span.textContent);
  assert.equal(name, encodeURIComponent(HOSTILE_FILE));
  await page.close();
});

test("no serious or critical accessibility violation on any page type", async () => {
  const page = await openPage();
  const book = await contentIdByTitle(page, "en", "fr/muslims", "Guide pratique de la prière");
  await page.close();
  for (const ui of ["en", "ar"]) {
    for (const address of ["", "fr/muslims", `content/${book}`, `content/${book}/file/1`, "search?q=priere", "content/999999"]) {
      const tab = await openPage(VIEWPORTS.phone);
      // axe is put into the page by the test, past the page's own policy.
      await tab.setBypassCSP(true);
      await tab.goto(`${base}/${ui}/read/${address}`, { waitUntil: "networkidle0" });
      assert.deepEqual(await seriousViolations(tab, axeSource), [], `${ui}/${address}`);
      await tab.close();
    }
  }
});

// Firefox too: the pages in both languages on a phone, and the PDF reader.
test("the pages work in Firefox too", { skip: !fs.existsSync("/usr/bin/firefox-esr") && "no Firefox" }, async () => {
  const firefox = await puppeteer.launch({
    browser: "firefox",
    executablePath: "/usr/bin/firefox-esr",
    headless: true,
  });
  try {
    const chromiumPage = await openPage();
    const book = await contentIdByTitle(chromiumPage, "en", "fr/muslims", "Guide pratique de la prière");
    await chromiumPage.close();
    for (const ui of ["en", "ar"]) {
      for (const address of ["", "fr/muslims?q=priere", `content/${book}`, `content/${book}/file/1`, "search?q=priere"]) {
        const where = `Firefox ${ui}/${address}`;
        const page = await firefox.newPage();
        await page.setViewport({ width: 360, height: 640 });
        const answer = await page.goto(`${base}/${ui}/read/${address}`, { waitUntil: "networkidle0" });
        assert.equal(answer.status(), 200, where);
        assert.equal(await page.$eval("html", (html) => html.dir), ui === "ar" ? "rtl" : "ltr", where);
        if (address.includes("/file/"))
          await page.waitForFunction(() => Number(document.querySelector(".pdf").dataset.textPages || 0) >= 1, { timeout: 20000 });
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - 360);
        assert.ok(overflow <= 0, `${where}: ${overflow}px wider than the screen`);
        if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `firefox-${address.split("/")[0].split("?")[0] || "home"}-${ui}.png`) });
        await page.close();
      }
    }
  } finally {
    await firefox.close();
  }
});
