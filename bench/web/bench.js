// The browser version's figures, each against its peer measured side by side
// in the same run (./run bench runs it after the native benchmarks):
//   the demo played for 600 s of virtual time (show, then wait 600000,
//   headless) in Chromium, against the same two commands through the native
//   --control: at most 3x;
//   navigation to the demo's first frame, against the same page loading and
//   compiling its WebAssembly alone: at most 3x;
//   everything the page loads until its first frame: at most 4 MB.
"use strict";
const path = require("node:path");
const { spawn } = require("node:child_process");
const { serve, launch } = require("../../tests/web/browser.js");

const top = path.resolve(__dirname, "../..");
const web = process.env.DORVIK_WEB || path.join(top, "build/web");
const native = process.env.DORVIK_NATIVE || path.join(top, "build/release/dorvik");
const rounds = Number(process.env.DORVIK_WEB_BENCH_ROUNDS || 5);
const setup = ["window host 640 480", "attach"];
const timed = ["show demo.rud", "wait 600000"];

// Milliseconds the timed commands take natively, through --control.
function nativeDemo() {
  return new Promise((resolve, reject) => {
    const child = spawn(native, ["--headless", "--control", "-"], { cwd: path.join(top, "samples") });
    let pending = "", answered = 0, start = 0;
    child.stdout.on("data", (data) => {
      pending += data;
      const lines = pending.split("\n");
      pending = lines.pop();
      for (const line of lines) {
        if (!/^(ok|error) /.test(line)) continue;
        if (line.startsWith("error")) reject(new Error(line));
        answered++;
        if (answered === setup.length) {
          start = performance.now();
          child.stdin.write(timed.join("\n") + "\n");
        } else if (answered === setup.length + timed.length) {
          const ms = performance.now() - start;
          child.stdin.end();
          resolve(ms);
        }
      }
    });
    child.on("error", reject);
    child.stdin.write(setup.join("\n") + "\n");
  });
}

// Milliseconds the timed commands take in the page, a fresh run each round
// in one page (as natively, a fresh process each round on a warm machine);
// the first round is the cold one, before the browser has optimised the code.
async function pageDemo(browser, url) {
  const page = await browser.newPage();
  await page.goto(url + "/bench/blank.html");
  const times = await page.evaluate(async (setup, timed, rounds) => {
    const times = [];
    for (let i = 0; i < rounds; i++) {
      const dorvik = await Dorvik.start({ args: ["--headless"], cwd: "/dorvik" });
      for (const line of setup) await dorvik.command(line);
      const start = performance.now();
      for (const line of timed) {
        const answer = await dorvik.command(line);
        if (!answer[answer.length - 1].startsWith("ok")) throw new Error(answer.join("\n"));
      }
      times.push(performance.now() - start);
      await dorvik.stop();
    }
    return times;
  }, setup, timed, rounds);
  await page.close();
  return times;
}

// Milliseconds from navigation to the demo's first frame, and the bytes loaded.
async function firstFrame(browser, server) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  server.sent.bytes = 0;
  await page.goto(server.url + "/index.html");
  const ms = await page.waitForFunction(() => window.dorvik && window.dorvik.firstPictureAt)
    .then((h) => h.jsonValue());
  const bytes = server.sent.bytes;
  await page.close();
  return { ms, bytes };
}

async function compileAlone(browser, server) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.goto(server.url + "/bench/compile.html");
  const ms = await page.evaluate(() => window.compiled);
  await page.close();
  return ms;
}

function best(values) { return Math.min(...values); }

(async () => {
  const server = await serve({ "/bench/": __dirname + "/", "/": web + "/" });
  const browser = await launch();
  try {
    const n = [], f = [], c = [];
    let bytes = 0;
    const w = await pageDemo(browser, server.url);
    for (let i = 0; i < rounds; i++) {
      n.push(await nativeDemo());
      const frame = await firstFrame(browser, server);
      f.push(frame.ms);
      bytes = frame.bytes;
      c.push(await compileAlone(browser, server));
    }
    const goals = [
      ["demo 600 s headless in Chromium / native --control", best(w) / best(n), 3,
       `${best(w).toFixed(0)} ms / ${best(n).toFixed(0)} ms; the first, cold round ${w[0].toFixed(0)} ms`],
      ["first frame / load and compile the WebAssembly alone", best(f) / best(c), 3,
       `${best(f).toFixed(0)} ms / ${best(c).toFixed(0)} ms`],
      ["everything the page loads (MB)", bytes / 1e6, 4, `${bytes} bytes`],
    ];
    let held = 0;
    console.log("\nBrowser version (best of " + rounds + ")");
    for (const [name, value, bound, detail] of goals) {
      const ok = value <= bound;
      if (ok) held++;
      console.log(`  ${ok ? "holds" : "FAILS"}  ${name}: ${value.toFixed(2)} (at most ${bound}; ${detail})`);
    }
    console.log(`${held} of ${goals.length} browser goals hold`);
    process.exitCode = held === goals.length ? 0 : 1;
  } finally {
    await browser.close();
    await server.close();
  }
})();
