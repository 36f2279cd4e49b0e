// SPDX-License-Identifier: GPL-3.0-or-later
// Programs the browser tests start: a free port for each, and a start that
// waits until the program says it is ready.

import { spawn } from "node:child_process";
import net from "node:net";

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

// Starts `program` and waits until it is ready: until `ready` appears in
// what it prints, or, when `ready` is a function, until it resolves true
// (asked twenty times a second). The child goes into `children`, for the test
// to end. `options.readyWithin` (ms, default 30000) bounds the wait.
export function start(children, program, args, options, ready) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { ...options, stdio: ["ignore", "pipe", "pipe"] });
    children.push(child);
    let printed = "";
    let done = false;
    const finish = (outcome) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      outcome();
    };
    const timer = setTimeout(() => finish(() => reject(new Error(`${program} did not start: ${printed}`))),
                             options?.readyWithin ?? 30000);
    const watch = (chunk) => {
      printed += chunk;
      if (typeof ready === "string" && printed.includes(ready)) finish(() => resolve(child));
    };
    if (typeof ready === "function") {
      const ask = async () => {
        if (done) return;
        if (await ready().catch(() => false)) finish(() => resolve(child));
        else setTimeout(ask, 50);
      };
      ask();
    }
    child.stdout.on("data", watch);
    child.stderr.on("data", watch);
    child.on("exit", (code) => finish(() => reject(new Error(`${program} ended (${code}): ${printed}`))));
  });
}
