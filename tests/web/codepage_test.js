// Every code page 932 code converts in the page as natively: each single
// byte and each lead byte with every second byte decoded, each character of
// the Basic Multilingual Plane encoded, through the platform's converter in
// both builds (cp932-tables --dump natively).
"use strict";
const { test } = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { hostForFile } = require("./browser.js");

const top = path.resolve(__dirname, "../..");
const web = process.env.DORVIK_WEB || path.join(top, "build/web");
const tables = process.env.DORVIK_CP932_TABLES || path.join(top, "build/web-work/cp932-tables");

const hosted = hostForFile(web);

test("every code page 932 code converts as natively", async () => {
  const native = execFileSync(tables, ["--dump"], { maxBuffer: 64 << 20 }).toString();
  const inPage = await hosted.page.evaluate(async () => {
    const dorvik = await Dorvik.start({ args: ["--headless"] });
    const text = await dorvik.codePage();
    await dorvik.stop();
    return text;
  });
  const want = native.split("\n"), got = inPage.split("\n");
  assert.ok(want.includes("82A0 E38182"), "the native dump decodes 0x82A0 as U+3042");
  const differing = want.filter((line, i) => got[i] !== line);
  assert.deepStrictEqual(differing.slice(0, 20), [], `${differing.length} codes convert otherwise`);
  assert.strictEqual(got.length, want.length);
  assert.deepStrictEqual(hosted.page.problems, []);
});
