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

// Starts `program` and waits until `ready` appears in what it prints; the
// child goes into `children`, for the test to end.
export function start(children, program, args, options, ready) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { ...options, stdio: ["ignore", "pipe", "pipe"] });
    children.push(child);
    let printed = "";
    const timer = setTimeout(() => reject(new Error(`${program} did not start: ${printed}`)), 30000);
    const watch = (chunk) => {
      printed += chunk;
      if (printed.includes(ready)) {
        clearTimeout(timer);
        resolve(child);
      }
    };
    child.stdout.on("data", watch);
    child.stderr.on("data", watch);
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`${program} ended (${code}): ${printed}`));
    });
  });
}
