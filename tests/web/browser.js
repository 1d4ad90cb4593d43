// What the browser tests share: a static server for the built page on a free
// loopback port, and Debian's Chromium, headless, driven by puppeteer-core.
"use strict";
const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");
const os = require("node:os");
const { execFileSync } = require("node:child_process");
const puppeteer = require("puppeteer-core");

const top = path.resolve(__dirname, "../..");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".css": "text/css", ".png": "image/png", ".json": "application/json",
};

// Serves each folder of roots under its prefix ("/" the first); counts the
// bytes it sends.
function serve(roots) {
  const sent = { bytes: 0 };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let file = null;
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!url.pathname.startsWith(prefix)) continue;
      const rel = decodeURIComponent(url.pathname.slice(prefix.length)) || "index.html";
      const candidate = path.join(dir, rel);
      if (candidate.startsWith(dir) && fs.existsSync(candidate) && fs.statSync(candidate).isFile()) {
        file = candidate;
        break;
      }
    }
    if (!file) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = fs.readFileSync(file);
    sent.bytes += body.length;
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                         "Cache-Control": "no-store" });
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}`, sent,
                close: () => new Promise((done) => server.close(done)) });
    });
  });
}

// Runs body with a fresh scratch folder (its name starting with prefix),
// removed after it whatever happens; body's result.
async function inScratchFolder(prefix, body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  try {
    return await body(dir);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Runs body with a server of roots (as serve), closed after it.
async function whileServing(roots, body) {
  const server = await serve(roots);
  try {
    return await body(server);
  } finally {
    await server.close();
  }
}

// The browser: $DORVIK_CHROMIUM, else chromium on PATH.
function chromiumPath() {
  if (process.env.DORVIK_CHROMIUM) return process.env.DORVIK_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set DORVIK_CHROMIUM)");
}

// A fresh headless Chromium with its own profile folder, removed at close.
async function launch(extra = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dorvik-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true,
                                           args, ignoreDefaultArgs: ["--enable-automation"],
                                           userDataDir: profile, ...extra });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page whose console errors and uncaught exceptions are collected.
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("console", (m) => { if (m.type() === "error") page.problems.push("console: " + m.text()); });
  page.on("pageerror", (e) => page.problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => page.problems.push("request failed: " + r.url()));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// The built page's folder at /web/ and the tests' host page (host.html), in
// a fresh browser: what the headless tests run in.
async function openHost(web) {
  const server = await serve({ "/web/": web + "/", [`/tree${top}/`]: top + "/", "/": __dirname + "/" });
  const browser = await launch();
  const page = await openPage(browser, server.url + "/host.html");
  return {
    page,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// The host page opened before a test file's tests and closed after them: the
// returned object's page is that page while the tests run.
function hostForFile(web) {
  const { before, after } = require("node:test");
  const hosted = { page: null };
  let host;
  before(async () => {
    host = await openHost(web);
    hosted.page = host.page;
  });
  after(async () => {
    await host.close();
  });
  return hosted;
}

module.exports = { serve, whileServing, inScratchFolder, chromiumPath, launch, openPage, openHost,
                   hostForFile, top };
