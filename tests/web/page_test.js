// The page itself, in real time in headless Chromium: the demo animates, the
// About box opens and closes while the page goes on painting, dropped and
// opened files are shown and walked through, the title and the scale follow,
// an idle page does not run, and the console stays free of errors.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { serve, whileServing, inScratchFolder, launch, openPage } = require("./browser.js");

const top = path.resolve(__dirname, "../..");
const web = process.env.DORVIK_WEB || path.join(top, "build/web");
const pictures = path.join(top, "tests/fixtures/pictures");
const moving = path.join(top, "tests/e2e/cases/anim-moving");

let server, browser;
before(async () => {
  server = await serve({ "/": web + "/" });
  browser = await launch();
});
after(async () => {
  await browser.close();
  await server.close();
});

// The page with the run started and showing what its title names.
async function openIndex(query = "", title = "Dorvik- demo.rud") {
  const page = await openPage(browser, server.url + "/index.html" + query);
  await page.waitForFunction((t) => window.dorvik && document.title === t, {}, title);
  return page;
}

function canvasPixels(page) {
  return page.evaluate(() => document.getElementById("screen").toDataURL());
}

function sawEvent(page, pattern) {
  return page.waitForFunction((p) => window.dorvikEvents.some((l) => new RegExp(p).test(l)), {},
                              pattern);
}

// Files of the host given to the page's "Open files" button, in this order.
async function openFiles(page, files) {
  const input = await page.$("#open");
  await input.uploadFile(...files);
}

// Files dropped onto the page as a user drops them.
function dropFiles(page, files) {
  return page.evaluate((files) => {
    const data = new DataTransfer();
    for (const [name, bytes] of files) data.items.add(new File([new Uint8Array(bytes)], name));
    document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true,
                                                         cancelable: true }));
  }, files.map(([name, bytes]) => [name, Array.from(bytes)]));
}

async function closePage(page) {
  assert.deepStrictEqual(page.problems, []);
  await page.close();
}

test("the demo animates, and the page's title and icon are the window's", async () => {
  const page = await openIndex();
  assert.match(await page.evaluate(() => document.querySelector("link[rel~=icon]").href),
               /^data:image\/png;base64,/);
  const first = await canvasPixels(page);
  await page.waitForFunction((f) => document.getElementById("screen").toDataURL() !== f, {}, first);
  await closePage(page);
});

test("F1 opens the About box and Escape closes it while the page goes on painting", async () => {
  const page = await openIndex();
  await page.evaluate(() => {
    window.frames = 0;
    const count = () => { window.frames++; requestAnimationFrame(count); };
    requestAnimationFrame(count);
  });
  await page.focus("#screen");
  await page.keyboard.press("F1");
  await sawEvent(page, '^dialog "About Dorvik"');
  const frames = await page.evaluate(() => window.frames);
  await page.waitForFunction((n) => window.frames > n + 10, {}, frames);
  assert.ok(!(await page.evaluate(() => window.dorvikEvents.some((l) => l.startsWith("dialog-end")))));
  await page.keyboard.press("Escape");
  await sawEvent(page, '^dialog-end "About Dorvik"');
  await closePage(page);
});

test("a dropped broken file gives its message box and the picture shown stays", async () => {
  const page = await openIndex("?show=village.pic", "Dorvik- village.pic");
  await openFiles(page, [path.join(pictures, "bm24-info.bmp")]);
  await page.waitForFunction(() => document.title === "Dorvik- bm24-info.bmp");
  const before = Buffer.from(await page.evaluate(async () => Array.from(await dorvik.snapshot())));
  await dropFiles(page, [["broken.bmp", Buffer.from("BM this is no bitmap")]]);
  await sawEvent(page, "^messagebox ");
  await page.focus("#screen");
  await page.keyboard.press("Enter");
  // The box is answered and the show that raised it has returned.
  await page.waitForFunction(() => {
    const events = window.dorvikEvents;
    const answer = events.findIndex((l) => l.startsWith("answer "));
    return answer >= 0 && events.slice(answer).some((l) => l.startsWith("result show "));
  });
  const after = Buffer.from(await page.evaluate(async () => Array.from(await dorvik.snapshot())));
  assert.ok(after.equals(before), "the host window shows the picture it showed before");
  await closePage(page);
});

test("a scene opened with its frames plays, and Space walks to the next file", async () => {
  const page = await openIndex();
  const files = ["moving.rud", "back.bmp", "m1.bmp", "m2.bmp", "m3.bmp"].map((f) => path.join(moving, f));
  await openFiles(page, files);
  await page.waitForFunction(() => document.title === "Dorvik- moving.rud");
  const first = await canvasPixels(page);
  await page.waitForFunction((f) => document.getElementById("screen").toDataURL() !== f, {}, first);
  await page.focus("#screen");
  await page.keyboard.press("Space");
  await page.waitForFunction(() => document.title === "Dorvik- back.bmp");
  await page.keyboard.press("Backspace");
  await page.waitForFunction(() => document.title === "Dorvik- moving.rud");
  await closePage(page);
});

test("the scale buttons and Ctrl+Plus and Ctrl+Minus scale the canvas by whole steps", async () => {
  const page = await openIndex();
  const width = () => page.evaluate(() => parseInt(document.getElementById("screen").style.width));
  const height = () => page.evaluate(() => document.getElementById("screen").height);
  const one = await width();
  assert.strictEqual(one, await page.evaluate(() => document.getElementById("screen").width));
  await page.click("#larger");
  await page.waitForFunction((w) => parseInt(document.getElementById("screen").style.width) === 2 * w, {}, one);
  await page.focus("#screen");
  await page.keyboard.down("Control");
  await page.keyboard.press("Equal");
  await page.keyboard.up("Control");
  await page.waitForFunction((w) => parseInt(document.getElementById("screen").style.width) === 3 * w, {}, one);
  await page.click("#smaller");
  await page.click("#smaller");
  await page.waitForFunction((w) => parseInt(document.getElementById("screen").style.width) === w, {}, one);
  assert.ok((await height()) > 0);
  assert.strictEqual(await page.evaluate(() => getComputedStyle(document.getElementById("screen")).imageRendering), "pixelated");
  await closePage(page);
});

test("?show= shows a file of the page's folder, and a still picture leaves the run waiting", async () => {
  const page = await openIndex("?show=village.pic", "Dorvik- village.pic");
  // Once the picture is shown and the page has painted, nothing wakes the run.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const resumes = await page.evaluate(() => dorvik.resumes);
  await page.evaluate(() => new Promise((done) => {
    let n = 0;
    const count = () => (++n === 30 ? done() : requestAnimationFrame(count));
    requestAnimationFrame(count);
  }));
  assert.strictEqual(await page.evaluate(() => dorvik.resumes), resumes);
  await closePage(page);
});

test("?show= of a scene finds the frames it names in the page's own folder", async () => {
  await inScratchFolder("dorvik-scene-", async (site) => {
    fs.cpSync(web, site, { recursive: true });
    const frames = ["back.bmp", "m1.bmp", "m2.bmp"];  // what the scene names
    for (const f of ["moving.rud", ...frames]) fs.copyFileSync(path.join(moving, f), path.join(site, f));
    fs.writeFileSync(path.join(site, "lacking.rud"), "Rud Data\nNOL_SET absent.bmp\n");
    await whileServing({ "/": site + "/" }, async (beside) => {
      const page = await openPage(browser, beside.url + "/index.html?show=moving.rud");
      await page.waitForFunction(() => window.dorvik && document.title === "Dorvik- moving.rud");
      const first = await canvasPixels(page);
      await page.waitForFunction((f) => document.getElementById("screen").toDataURL() !== f, {}, first);
      for (const f of frames) {
        const held = await page.evaluate((p) => Array.from(dorvik.readFile(p)), "/page/" + f);
        assert.ok(Buffer.from(held).equals(fs.readFileSync(path.join(moving, f))), f);
      }
      assert.ok(!(await page.evaluate(() => dorvikEvents.some((l) => l.startsWith("messagebox")))));
      await closePage(page);

      // A name the folder lacks stays missing: Dorvik's own box says so.
      const lacking = await openPage(browser, beside.url + "/index.html?show=lacking.rud");
      await sawEvent(lacking, "^messagebox ");
      assert.ok(!(await lacking.evaluate(() => dorvik.readFile("/page/absent.bmp").length).catch(() => false)));
      lacking.problems = lacking.problems.filter((p) => !/status of 404/.test(p));
      await closePage(lacking);
    });
  });
});

test("the tarball's page works where it is extracted, and so does the sample host page", async () => {
  const version = fs.readFileSync(path.join(top, "CMakeLists.txt"), "utf8")
    .match(/project\(dorvik VERSION ([0-9.]+)/)[1];
  const tarball = path.join(path.dirname(web), `dorvik-web-${version}.tar.gz`);
  await inScratchFolder("dorvik-web-tarball-", async (where) => {
    require("node:child_process").execFileSync("tar", ["-xzf", tarball, "-C", where]);
    const folder = path.join(where, path.basename(web));
    await whileServing({ "/an/archive/of/pages/": folder + "/" }, async (archive) => {
      const page = await openPage(browser, archive.url + "/an/archive/of/pages/index.html");
      await page.waitForFunction(() => document.title === "Dorvik- demo.rud");
      await closePage(page);
      const host = await openPage(browser, archive.url + "/an/archive/of/pages/web-host.html");
      await host.waitForFunction(() => /command 301 0/.test(document.getElementById("log").textContent));
      await host.click("[data-command=width]");
      await host.waitForFunction(() => /> width: ok 1/.test(document.getElementById("log").textContent));
      await closePage(host);
    });
  });
});

test("the window's keys scroll a picture as the same keys of a host script do", async () => {
  const page = await openIndex();
  const big = path.join(pictures, "big8.bmp");
  await openFiles(page, [big]);
  await page.waitForFunction(() => document.title === "Dorvik- big8.bmp");
  await page.evaluate(() => dorvik.command("resize host 160 120"));
  await page.evaluate((bytes) => {
    window.scripted = Dorvik.start({ args: ["--headless"], files: { "/f/big8.bmp": new Uint8Array(bytes) } })
      .then(async (d) => {
        for (const line of ["window host 160 120", "attach", "show /f/big8.bmp", "activate"])
          await d.command(line);
        return d;
      });
  }, Array.from(fs.readFileSync(big)));
  // [the key pressed, with Ctrl, its name in a host script]; a line key
  // straight before a page or end key scrolls both ways between two paints.
  const keys = [["End", false, "End"], ["ArrowDown", false, "Down"], ["PageDown", false, "PageDown"],
                ["Home", true, "Home"], ["End", true, "End"], ["PageUp", false, "PageUp"],
                ["ArrowUp", false, "Up"], ["End", false, "End"], ["PageDown", false, "PageDown"],
                ["ArrowLeft", false, "Left"], ["PageUp", false, "PageUp"], ["PageDown", false, "PageDown"],
                ["ArrowUp", false, "Up"], ["Home", false, "Home"], ["ArrowRight", false, "Right"],
                ["Home", true, "Home"], ["ArrowDown", false, "Down"], ["End", false, "End"]];
  await page.focus("#screen");
  for (const [key, ctrl, name] of keys) {
    if (ctrl) await page.keyboard.down("Control");
    await page.keyboard.press(key);
    if (ctrl) await page.keyboard.up("Control");
    const [shown, scripted] = await page.evaluate(async (line) => {
      const d = await window.scripted;
      await d.command(line);
      return [Array.from(await dorvik.snapshot()), Array.from(await d.snapshot())];
    }, "key " + (ctrl ? "ctrl+" : "") + name);
    assert.ok(Buffer.from(shown).equals(Buffer.from(scripted)), `after ${ctrl ? "Ctrl+" : ""}${key}`);
  }
  await closePage(page);
});

test("a click into a scene in mouse mode starts it", async () => {
  const page = await openIndex();
  const scene = path.join(top, "tests/e2e/cases/anim-mouse");
  await openFiles(page, ["mouse.rud", "back.bmp", "p1.bmp", "p2.bmp"].map((f) => path.join(scene, f)));
  await page.waitForFunction(() => document.title === "Dorvik- mouse.rud");
  const waiting = await page.evaluate(async () => Array.from(await dorvik.snapshot()));
  const box = await (await page.$("#screen")).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(async (before) => {
    const now = await dorvik.snapshot();
    return now.length !== before.length || now.some((b, i) => b !== before[i]);
  }, { polling: 50 }, waiting);
  await closePage(page);
});

test("Record records the window and offers the recording for download", async () => {
  const page = await openIndex();
  await page.evaluate(() => {
    window.offered = [];
    HTMLAnchorElement.prototype.click = function () { window.offered.push(this.download); };
  });
  await page.click("#record");
  await page.waitForFunction(() => document.getElementById("record").textContent === "Stop recording");
  const first = await canvasPixels(page);
  await page.waitForFunction((f) => document.getElementById("screen").toDataURL() !== f, {}, first);
  await page.click("#record");
  await page.waitForFunction(() => window.offered.length === 1);
  const recording = await page.evaluate(() => Array.from(dorvik.readFile("/tmp/dorvik-recording.webp").slice(0, 12)));
  assert.strictEqual(Buffer.from(recording.slice(0, 4)).toString(), "RIFF");
  assert.strictEqual(Buffer.from(recording.slice(8, 12)).toString(), "WEBP");
  assert.deepStrictEqual(await page.evaluate(() => window.offered), ["dorvik.webp"]);
  await closePage(page);
});
