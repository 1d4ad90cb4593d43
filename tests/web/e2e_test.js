// The end-to-end host scripts in the browser: each case of tests/e2e/cases
// runs through Dorvik.start() and command() in headless Chromium and natively
// through `dorvik --control -`, at its own options and, where it names no
// depth, at depths 8 and 16 too. The lines (event log and answers), the exit
// status, standard error and every snapshot (to the byte) must be the same.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { hostForFile, inScratchFolder } = require("./browser.js");

const top = path.resolve(__dirname, "../..");
const native = process.env.DORVIK_NATIVE || path.join(top, "build/release/dorvik");
const web = process.env.DORVIK_WEB || path.join(top, "build/web");
const casesDir = path.join(top, "tests/e2e/cases");

function words(line) {  // as dorvik-e2e splits an args line
  return (line.match(/"[^"]*"|[^\s"]+/g) || []).map((w) => w.replace(/"/g, ""));
}

// Every file under dir (symbolic links followed), as absolute paths.
function filesUnder(dir) {
  const out = [];
  for (const name of fs.readdirSync(dir)) {
    const full = path.join(dir, name);
    const stat = fs.statSync(full, { throwIfNoEntry: false });
    if (stat && stat.isDirectory()) out.push(...filesUnder(full));
    else if (stat && stat.isFile()) out.push(full);
  }
  return out;
}

// The folders a case may read: its own, those its options name (drives, the
// working and Windows directories) and the shared fixtures its script names.
function foldersOf(caseDir, args) {
  const folders = [caseDir, path.join(top, "tests/fixtures")];
  args.forEach((arg, i) => {
    let value = null;
    if (arg === "--drive") value = args[i + 1].replace(/^[A-Za-z]=/, "");
    if (arg === "--workdir" || arg === "--windows-dir") value = args[i + 1];
    if (value) folders.push(path.resolve(caseDir, value));
  });
  return folders;
}

function snapshotNames(script) {
  const names = [];
  for (const line of script.split("\n")) {
    const m = /^\s*snapshot(?:-screen)?\s+(\S.*?)\s*$/.exec(line);
    if (m) names.push(m[1]);
  }
  return names;
}

function withDepth(args, depth) {
  return depth ? args.concat(["--depth", String(depth)]) : args;
}

const runs = [];
for (const name of fs.readdirSync(casesDir).sort()) {
  const dir = path.join(casesDir, name);
  if (!fs.existsSync(path.join(dir, "script"))) continue;
  const argsFile = path.join(dir, "args");
  const args = fs.existsSync(argsFile) ? words(fs.readFileSync(argsFile, "utf8")) : [];
  const depths = args.includes("--depth") ? [null] : [null, 8, 16];
  for (const depth of depths) runs.push({ name, dir, args: withDepth(args, depth), depth });
}

function runNative(run, script, snapshotDir) {
  const r = spawnSync(native, ["--headless", "--control", "-", "--snapshot-dir", snapshotDir,
                               ...run.args], { cwd: run.dir, input: script, encoding: "utf8" });
  const lines = r.stdout.split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return { lines, stderr: r.stderr, status: r.status };
}

const hosted = hostForFile(web);

for (const run of runs) {
  test(`${run.name}${run.depth ? " at depth " + run.depth : ""}`, async () => {
    const script = fs.readFileSync(path.join(run.dir, "script"), "utf8");
    const snapshots = snapshotNames(script);
    await inScratchFolder("dorvik-web-e2e-", async (work) => {
      const want = runNative(run, script, work);
      const files = [...new Set(foldersOf(run.dir, run.args).flatMap(filesUnder))];
      const lines = script.split("\n");
      if (lines[lines.length - 1] === "") lines.pop();
      const got = await hosted.page.evaluate((spec) => runScript(spec), {
        args: ["--headless", "--snapshot-dir", "/tmp/snapshots", ...run.args], files,
        cwd: run.dir, lines, snapshots, snapshotDir: "/tmp/snapshots",
      });
      assert.deepStrictEqual(got.lines, want.lines);
      assert.strictEqual(got.stderr.map((l) => l + "\n").join(""), want.stderr);
      assert.strictEqual(got.status, want.status);
      for (const name of snapshots) {
        const file = path.join(work, name);
        if (!fs.existsSync(file)) continue;  // not written natively either (a failed step)
        assert.ok(got.snapshots[name], `${name} was not written in the page`);
        assert.ok(Buffer.from(got.snapshots[name], "base64").equals(fs.readFileSync(file)),
                  `${name} differs from the native snapshot`);
      }
    });
  });
}

test("the page's console shows no error", () => {
  assert.deepStrictEqual(hosted.page.problems, []);
});
