// Serves the built site as static files: node web/test/serve.mjs --root DIR [--port N] [--lan]
// Listens on 127.0.0.1 unless --lan is given (then on every interface, for a phone on the same
// network: it plays there over plain HTTP, without offline start or install). Also used by the
// browser test, which imports serve().
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".txt": "text/plain; charset=utf-8",
};

export function serve({root, port = 0, host = "127.0.0.1", log = () => {}}) {
  const base = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    const fail = (code, text) => {
      response.writeHead(code, {"Content-Type": "text/plain; charset=utf-8"});
      response.end(text + "\n");
      log(`${code} ${request.method} ${request.url}`);
    };
    if (request.method !== "GET" && request.method !== "HEAD") return fail(405, "only GET and HEAD");
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://site").pathname);
    } catch (e) {
      return fail(400, "bad path");
    }
    if (name.endsWith("/")) name += "index.html";
    // Only files inside the site folder, never through a link that leads out of it.
    let file;
    try {
      file = fs.realpathSync(path.join(base, path.normalize(name)));
    } catch (e) {
      return fail(404, "not found");
    }
    if (file !== base && !file.startsWith(base + path.sep)) return fail(404, "not found");
    let stat;
    try {
      stat = fs.statSync(file);
    } catch (e) {
      return fail(404, "not found");
    }
    if (!stat.isFile()) return fail(404, "not found");
    response.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": stat.size,
      // The service worker keeps the offline copy; the server always answers with the newest.
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    });
    if (request.method === "HEAD") return response.end();
    fs.createReadStream(file).pipe(response);
    log(`200 ${request.method} ${request.url}`);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const value = (flag, fallback) => {
    const i = args.indexOf(flag);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const root = value("--root", "build-web/site");
  const port = Number(value("--port", "8080"));
  const lan = args.includes("--lan");
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`serve: ${root} holds no built site; run scripts/web.sh build first`);
    process.exit(1);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: --port ${value("--port", "")} is not a port number`);
    process.exit(2);
  }
  const server = await serve({root, port, host: lan ? "0.0.0.0" : "127.0.0.1"});
  const at = server.address().port;
  console.log(`serving ${root} on http://localhost:${at}/ (Ctrl+C stops)`);
  if (lan) {
    for (const list of Object.values(os.networkInterfaces())) {
      for (const a of list || []) {
        if (a.family === "IPv4" && !a.internal) console.log(`  on the local network: http://${a.address}:${at}/ (no offline start or install over plain HTTP)`);
      }
    }
  }
}
