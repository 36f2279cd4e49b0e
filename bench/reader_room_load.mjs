// SPDX-License-Identifier: GPL-3.0-or-later
// A room of browsers reading one shared library: each "browser" comes from a
// loopback address of its own (127.0.0.11 and on, as the share sees the
// computers of a room), with the six connections a browser opens, and walks
// the reader as a person does, over and over: home, a listing and its next
// page, a content, its picture, a PDF and a video by ranges, a search.
//
//   node reader_room_load.mjs BASE_URL BROWSERS SECONDS
//
// Prints how many requests were made and failed, and the median and 95th
// percentile of the pages' times (HTML only; files are counted, not timed).
// Each browser waits 0.5 to 1.5 s before each page, as its reader would.

import http from "node:http";

const [base, browsersText, secondsText] = process.argv.slice(2);
const browsers = Number(browsersText || 50);
const seconds = Number(secondsText || 30);
const origin = new URL(base);

// A browser sends a request again, once, on a fresh connection when a
// kept-alive one was closed under it; so does this.
async function get(agent, localAddress, path, headers = {}) {
  const answer = await getOnce(agent, localAddress, path, headers);
  if (answer.status !== 0) return answer;
  return getOnce(undefined, localAddress, path, headers);
}

function getOnce(agent, localAddress, path, headers) {
  return new Promise((resolve) => {
    const started = process.hrtime.bigint();
    const request = http.get(
      { host: origin.hostname, port: origin.port, path, agent: agent ?? false, localAddress, headers },
      (response) => {
        let bytes = 0;
        const chunks = [];
        const keep = (response.headers["content-type"] || "").startsWith("text/html");
        response.on("data", (chunk) => {
          bytes += chunk.length;
          if (keep) chunks.push(chunk);
        });
        response.on("end", () =>
          resolve({
            status: response.statusCode,
            bytes,
            body: keep ? Buffer.concat(chunks).toString() : "",
            ms: Number(process.hrtime.bigint() - started) / 1e6,
          }),
        );
        response.on("error", () => resolve({ status: 0, bytes, ms: 0 }));
      },
    );
    request.on("error", () => resolve({ status: 0, bytes: 0, ms: 0 }));
    request.setTimeout(30000, () => request.destroy());
  });
}

const pageTimes = [];
let requests = 0;
let failures = 0;
const failed = new Map();

function note(path, answer, expected = [200]) {
  ++requests;
  if (!expected.includes(answer.status)) {
    ++failures;
    const what = `${answer.status} ${path.replace(/\d+/g, "N")}`;
    failed.set(what, (failed.get(what) || 0) + 1);
  }
}

// A person reads a page a moment before the next.
const think = () => new Promise((resolve) => setTimeout(resolve, 500 + Math.random() * 1000));

async function page(agent, address, path) {
  await think();
  const answer = await get(agent, address, path);
  note(path, answer);
  if (answer.status === 200) pageTimes.push(answer.ms);
  return answer.body;
}

// A file read the way a media element or PDF.js reads it: a first range,
// then the rest in pieces.
async function byRanges(agent, address, path, piece) {
  const first = await get(agent, address, path, { Range: `bytes=0-${piece - 1}` });
  note(path, first, [206, 200]);
  if (first.status !== 206) return;
  for (let at = piece; at < piece * 4; at += piece) {
    const answer = await get(agent, address, path, { Range: `bytes=${at}-${at + piece - 1}` });
    note(path, answer, [206, 416, 200]);
    if (answer.status !== 206) break;
  }
}

async function browser(number, until) {
  const address = `127.0.0.${11 + number}`;
  const agent = new http.Agent({ keepAlive: true, maxSockets: 6 });
  const ui = number % 2 ? "ar" : "en";
  while (Date.now() < until) {
    const home = await page(agent, address, `/${ui}/read/`);
    const listings = [...home.matchAll(/href="(\/(?:en|ar)\/read\/[a-z-]+\/(?:muslims|non-muslims))"/g)].map((m) => m[1]);
    if (listings.length === 0) break;
    const listing = listings[number % listings.length];
    const first = await page(agent, address, listing);
    await page(agent, address, `${listing}?page=2`);
    const contents = [...first.matchAll(/href="(\/(?:en|ar)\/read\/content\/(\d+))"/g)];
    const pictures = [...first.matchAll(/src="(\/reader\/picture\/\d+)"/g)].map((m) => m[1]);
    // The listing's pictures, as the browser fetches them side by side.
    await Promise.all(pictures.map(async (picture) => note(picture, await get(agent, address, picture))));
    if (contents.length > 0) {
      const [, contentPath] = contents[Math.floor(Math.random() * contents.length)];
      const content = await page(agent, address, contentPath);
      const files = [...content.matchAll(/(?:src|href)="(\/reader\/file\/\d+\/\d+)"/g)].map((m) => m[1]);
      for (const file of new Set(files)) await byRanges(agent, address, file, 65536);
    }
    await page(agent, address, `/${ui}/read/search?q=${encodeURIComponent(number % 2 ? "الصلاة" : "prayer")}`);
  }
  agent.destroy();
}

const until = Date.now() + seconds * 1000;
await Promise.all(Array.from({ length: browsers }, (_, number) => browser(number, until)));
pageTimes.sort((a, b) => a - b);
const at = (fraction) => (pageTimes.length ? pageTimes[Math.min(pageTimes.length - 1, Math.floor(fraction * pageTimes.length))] : NaN);
console.log(
  `browsers=${browsers} seconds=${seconds} requests=${requests} failed=${failures} pages=${pageTimes.length} ` +
    `page_median_ms=${at(0.5).toFixed(1)} page_p95_ms=${at(0.95).toFixed(1)}`,
);
for (const [what, count] of failed) console.log(`  failed ${count}x: ${what}`);
process.exit(failures ? 1 : 0);
