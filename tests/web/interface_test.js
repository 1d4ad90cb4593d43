// Dorvik.start() and the running Dorvik's methods, headless in Chromium,
// against the native command through --control: the answers, snapshot()'s
// PNG bytes, recordings (GIF and WebP, the same libraries), files in and out,
// and what a run that has ended answers.
"use strict";
const { test, after } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { hostForFile, inScratchFolder } = require("./browser.js");

const top = path.resolve(__dirname, "../..");
const web = process.env.DORVIK_WEB || path.join(top, "build/web");
const native = process.env.DORVIK_NATIVE || path.join(top, "build/release/dorvik");
const samples = path.join(top, "samples");

const hosted = hostForFile(web);
after(() => {
  assert.deepStrictEqual(hosted.page.problems, []);
});

// The lines and the files the native command writes for a host script, run
// in a folder of its own holding the demo scene.
function runNative(lines, outputs) {
  return inScratchFolder("dorvik-web-interface-", (work) => {
    for (const f of fs.readdirSync(samples)) fs.copyFileSync(path.join(samples, f), path.join(work, f));
    const r = spawnSync(native, ["--headless", "--seed", "3", "--control", "-"],
                        { cwd: work, input: lines.join("\n") + "\n", encoding: "utf8" });
    const files = {};
    for (const name of outputs) files[name] = fs.readFileSync(path.join(work, name));
    return { lines: r.stdout.split("\n").filter((l) => l !== ""), files };
  });
}

function runInPage(lines, outputs) {
  return hosted.page.evaluate(async (lines, outputs) => {
    const all = [];
    const dorvik = await Dorvik.start({ args: ["--headless", "--seed", "3"], cwd: "/dorvik",
                                        onLine: (l) => all.push(l) });
    const answers = [];
    for (const line of lines) answers.push(await dorvik.command(line));
    const snapshot = Array.from(await dorvik.snapshot());
    await dorvik.stop();
    const files = {};
    for (const name of outputs) files[name] = Array.from(dorvik.readFile("/dorvik/" + name));
    return { all, answers, snapshot, files };
  }, lines, outputs);
}

test("answers, snapshots and recordings are the native ones, byte for byte", async () => {
  const lines = ["window host 320 240", "attach", "show demo.rud", "record demo.gif",
                 "record-stop", "record demo.webp", "wait 1500", "record-stop", "jump",
                 "wait 700", "snapshot demo.png"];
  const outputs = ["demo.gif", "demo.webp", "demo.png"];
  const want = await runNative(lines, outputs);
  const got = await runInPage(lines, outputs);
  assert.deepStrictEqual(got.all, want.lines);
  // Each answer is the lines since its command, ending with its ok or error.
  assert.deepStrictEqual(got.answers[2], ["command 301 0", "result show 0", "ok 3"]);
  assert.deepStrictEqual(got.answers[8], ['error 9 unknown command "jump"']);
  for (const name of outputs)
    assert.ok(Buffer.from(got.files[name]).equals(want.files[name]), `${name} differs`);
  // snapshot() is what the snapshot command writes at that moment.
  assert.ok(Buffer.from(got.snapshot).equals(want.files["demo.png"]), "snapshot() differs");
});

test("files go in and out, and a run that has ended answers no more", async () => {
  const result = await hosted.page.evaluate(async () => {
    const bytes = new Uint8Array([66, 77, 0, 1, 2, 255]);
    const dorvik = await Dorvik.start({ args: ["--headless"], files: { "/in/a.bin": bytes } });
    dorvik.writeFile("/in/deep/b.bin", bytes);
    const same = [dorvik.readFile("/in/a.bin"), dorvik.readFile("/in/deep/b.bin")]
      .every((b) => b.length === bytes.length && b.every((v, i) => v === bytes[i]));
    const closed = await dorvik.command("close");
    const status = await dorvik.exited;
    let refused = null;
    try {
      await dorvik.command("title");
    } catch (e) {
      refused = e.message;
    }
    let noSnapshot = null;
    try {
      await dorvik.snapshot();
    } catch (e) {
      noSnapshot = e.message;
    }
    return { same, closed, status, refused, noSnapshot };
  });
  assert.ok(result.same);
  assert.deepStrictEqual(result.closed, ["result close 0", "ok 1"]);
  assert.strictEqual(result.status, 0);
  assert.strictEqual(result.refused, "Dorvik has ended");
  assert.match(result.noSnapshot, /no snapshot/);
});
