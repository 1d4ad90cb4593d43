// Dorvik in a page: Dorvik.start(options) starts a run of the system with
// Dorvik and a host that the page drives with the host-script commands.
//   options.canvas  a <canvas> to show the host window in (none: no window)
//   options.args    the command's options: --headless, --seed, --depth,
//                   --screen, --mode, --scale, --cmdline, --memory, FILE
//   options.files   {path: Uint8Array} written before the run starts
//   options.folders folders made before the run starts
//   options.cwd     the run's current directory (made when missing)
//   options.serverFolder {folder, url}: a file of that folder of the page's
//                   file system that the run opens and does not hold is
//                   fetched from url (a folder's address) first
//   options.onEvent each line of the event log as it is logged
//   options.onLine  each line as live control writes it: the event log and
//                   the answers, in their order
//   options.onTitle the window's title as it changes (default: the page's
//                   title follows it when there is a canvas)
// The promise resolves to a running Dorvik:
//   command(line)   resolves to the answer lines, ending with `ok N` or
//                   `error N MESSAGE`; rejects once the run has ended
//   onEvent         (settable) the event-log listener
//   writeFile(path, bytes), readFile(path)
//   snapshot()      resolves to the PNG bytes of the host window
//   openFiles(files) File objects into a new folder, shown as if dropped
//   scale(step)     one whole step larger (+1) or smaller (-1)
//   resumes         how often the run has gone on after waiting for the page
//                   (an idle page: not at all)
//   stop()          ends the commands: Dorvik is closed and the run ends
//   exited          resolves to the run's exit status
(function (global) {
  "use strict";

  const here = global.document && document.currentScript ? document.currentScript.src : "";

  // Virtual keys of the keys the window passes on.
  const namedKeys = {
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24,
    Enter: 0x0d, Escape: 0x1b, Tab: 0x09, " ": 0x20, Backspace: 0x08,
    Delete: 0x2e, Insert: 0x2d, Shift: 0x10, Control: 0x11, Alt: 0x12,
  };
  function virtualKey(e) {
    if (namedKeys[e.key] !== undefined) return namedKeys[e.key];
    let m = /^F([1-9]|1[0-2])$/.exec(e.key);
    if (m) return 0x6f + Number(m[1]);
    m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
    if (m) return (m[1] || m[2]).charCodeAt(0);
    return 0;
  }
  // Ctrl+Plus and Ctrl+Minus: the change of scale, else 0.
  function scaleStep(e) {
    if (!e.ctrlKey) return 0;
    if (e.key === "+" || e.key === "=" || e.code === "NumpadAdd") return 1;
    if (e.key === "-" || e.code === "NumpadSubtract") return -1;
    return 0;
  }

  // The kinds of queued canvas events (platform/display/canvas.cpp).
  const kMouseMove = 1, kMouseButton = 2, kKey = 3, kScale = 4, kDrop = 5, kFocus = 6;

  // The WebAssembly, compiled once for every start, from the moment this
  // script runs: the download and compilation overlap loading the rest.
  let compiling = null;
  function compileCore() {
    if (!compiling) {
      const url = new URL("dorvik-core.wasm", here || global.location.href).href;
      compiling = WebAssembly.compileStreaming(fetch(url)).catch(() =>
        fetch(url).then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
    }
    return compiling;
  }
  if (global.document && global.WebAssembly) compileCore();

  let coreLoading = null;
  function loadCore() {
    if (global.DorvikCore) return Promise.resolve(global.DorvikCore);
    if (!coreLoading) {
      coreLoading = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = new URL("dorvik-core.js", here || document.baseURI).href;
        script.onload = () => resolve(global.DorvikCore);
        script.onerror = () => reject(new Error("dorvik-core.js cannot be loaded"));
        document.head.appendChild(script);
      });
    }
    return coreLoading;
  }

  // A byte stream of the run as lines of text: the standard streams are plain
  // devices, not a terminal (no progress lines drawn in place).
  function lines(handler) {
    let bytes = [];
    const decoder = new TextDecoder();
    return (byte) => {
      if (byte === null || byte === 10) {
        if (byte === 10 || bytes.length) handler(decoder.decode(new Uint8Array(bytes)));
        bytes = [];
      } else {
        bytes.push(byte);
      }
    };
  }

  function dirname(path) {
    const at = path.lastIndexOf("/");
    return at <= 0 ? "/" : path.slice(0, at);
  }

  // The page's side of a run: what the run reads while it waits, and what it
  // sends back.
  class Page {
    constructor(options) {
      this.canvas = options.canvas || null;
      this.context = this.canvas ? this.canvas.getContext("2d") : null;
      this.inbox = [];       // {line} | {request} | {end}
      this.events = [];      // canvas events, each [kind, numbers...]
      this.drops = {};       // drop number -> paths
      this.nextDrop = 0;
      this.wake = null;      // set while the run waits
      this.commands = [];    // {lines, resolve} of the commands not yet answered
      this.requests = [];    // {resolve} of the requests not yet served
      this.currentScale = 1;
      this.resumes = 0;      // how often the run went on after waiting
      this.ended = false;
      this.pictureShown = false;  // the host has heard that Dorvik shows a picture
      this.firstPictureAt = 0;
      this.onEvent = options.onEvent || null;
      this.onLine = options.onLine || null;
      this.onTitle = options.onTitle ||
        (this.canvas && global.document ? (t) => { document.title = t; } : null);
      this.onScale = options.onScale || null;
    }
    // A missing file of the server's folder, fetched into the file system
    // (nothing when it is elsewhere, or the server has none).
    async fetchMissing(path) {
      const server = this.serverFolder;
      if (!server || !path.startsWith(server.folder + "/")) return;
      const name = path.slice(server.folder.length + 1);
      if (name.split("/").some((part) => part === "" || part === "." || part === "..")) return;
      try {
        const response = await fetch(new URL(name.split("/").map(encodeURIComponent).join("/"),
                                             server.url));
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (!response.ok) return;
        this.FS.mkdirTree(dirname(path));
        this.FS.writeFile(path, bytes);
      } catch (error) {
        // Unreachable: the file stays missing, as a file that is not there.
      }
    }
    pending() { return this.events.length > 0; }
    nudge() { if (this.wake) this.wake(); }
    post(item) { this.inbox.push(item); this.nudge(); }
    queue(event) { this.events.push(event); this.nudge(); }
    show(rgb, width, height, scale) {
      if (this.pictureShown && !this.firstPictureAt) this.firstPictureAt = performance.now();
      const c = this.canvas;
      if (c.width !== width) c.width = width;
      if (c.height !== height) c.height = height;
      const image = this.context.createImageData(width, height);
      const rgba = image.data;
      for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        rgba[j] = rgb[i];
        rgba[j + 1] = rgb[i + 1];
        rgba[j + 2] = rgb[i + 2];
        rgba[j + 3] = 255;
      }
      this.context.putImageData(image, 0, 0);
      c.style.width = width * scale + "px";
      c.style.height = height * scale + "px";
      if (scale !== this.currentScale) {
        this.currentScale = scale;
        if (this.onScale) this.onScale(scale);
      }
    }
    setTitle(title) { if (this.onTitle) this.onTitle(title); }
    // The window's icon becomes the page's, where the page has a canvas.
    setIcon(rgba, width, height) {
      if (!this.canvas || !global.document) return;
      const icon = document.createElement("canvas");
      icon.width = width;
      icon.height = height;
      icon.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      let link = document.querySelector("link[rel~=icon]");
      if (!link) {
        link = document.createElement("link");
        link.rel = "icon";
        document.head.appendChild(link);
      }
      link.href = icon.toDataURL();
    }
    event(line) {
      if (line.startsWith("command 301 ")) this.pictureShown = true;
      if (this.onLine) this.onLine(line);
      if (this.commands.length) this.commands[0].lines.push(line);
      if (this.onEvent) this.onEvent(line);
    }
    answer(line) {
      if (this.onLine) this.onLine(line);
      const c = this.commands.shift();
      if (c) c.resolve(c.lines.concat([line]));
    }
    requestDone(ok) {
      const r = this.requests.shift();
      if (r) r.resolve(ok);
    }
    request(text) {
      if (this.ended) return Promise.resolve(false);
      return new Promise((resolve) => {
        this.requests.push({ resolve });
        this.post({ request: text });
      });
    }
    listen() {
      const c = this.canvas;
      if (!c) return;
      if (!c.hasAttribute("tabindex")) c.tabIndex = 0;
      c.style.imageRendering = "pixelated";
      const at = (e) => {
        const r = c.getBoundingClientRect();
        return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
      };
      c.addEventListener("mousemove", (e) => this.queue([kMouseMove, ...at(e)]));
      for (const type of ["mousedown", "mouseup"]) {
        c.addEventListener(type, (e) => {
          if (e.button !== 0 && e.button !== 2) return;
          if (type === "mousedown") c.focus();
          this.queue([kMouseButton, ...at(e), e.button === 2 ? 1 : 0, type === "mousedown" ? 1 : 0]);
          e.preventDefault();
        });
      }
      c.addEventListener("contextmenu", (e) => e.preventDefault());
      c.addEventListener("focus", () => this.queue([kFocus]));
      for (const type of ["keydown", "keyup"]) {
        c.addEventListener(type, (e) => {
          const step = type === "keydown" ? scaleStep(e) : 0;
          if (step) {
            this.queue([kScale, step]);
            e.preventDefault();
            return;
          }
          const vk = virtualKey(e);
          if (!vk) return;
          if (!(e.repeat && vk >= 0x10 && vk <= 0x12))
            this.queue([kKey, vk, type === "keydown" ? 1 : 0]);
          e.preventDefault();
        });
      }
    }
  }

  async function start(options) {
    options = options || {};
    const factory = await loadCore();
    const page = new Page(options);
    let exitedWith;
    const exited = new Promise((resolve) => { exitedWith = resolve; });
    const core = await factory({
      dorvikPage: page,
      locateFile: (name) => new URL(name, here || global.location.href).href,
      stdin: () => null,
      stdout: lines(options.onStdout || ((text) => console.log(text))),
      stderr: lines(options.onStderr || ((text) => console.error(text))),
      onExit: (status) => exitedWith(status),
      instantiateWasm: (imports, receive) => {
        compileCore()
          .then((module) => WebAssembly.instantiate(module, imports).then((i) => receive(i, module)))
          .catch((error) => console.error("dorvik-core.wasm cannot be started: " + error));
        return {};
      },
    });
    const FS = core.FS;
    page.FS = FS;
    if (options.serverFolder) {
      let url = new URL(options.serverFolder.url, global.location ? location.href : undefined).href;
      if (!url.endsWith("/")) url += "/";
      page.serverFolder = { folder: options.serverFolder.folder.replace(/\/+$/, ""), url };
    }
    const writeFile = (path, bytes) => {
      FS.mkdirTree(dirname(path));
      FS.writeFile(path, bytes);
    };
    for (const folder of options.folders || []) FS.mkdirTree(folder);
    for (const [path, bytes] of Object.entries(options.files || {})) writeFile(path, bytes);
    if (options.cwd) {
      FS.mkdirTree(options.cwd);
      FS.chdir(options.cwd);
    }
    page.listen();

    const args = ["dorvik"].concat(options.args || []);
    const argv = core._malloc(4 * args.length);
    args.forEach((arg, i) => {
      const size = core.lengthBytesUTF8(arg) + 1;
      const text = core._malloc(size);
      core.stringToUTF8(arg, text, size);
      core.HEAP32[(argv >> 2) + i] = text;
    });
    core.ccall("dorvik_run", "number", ["number", "number"], [args.length, argv], { async: true })
      .then((status) => exitedWith(status), (error) => {
        if (error && error.name === "ExitStatus") exitedWith(error.status);
        else { console.error(error); exitedWith(2); }
      });

    // Commands that the run will never answer fail once it has ended, and
    // requests are refused.
    exited.then(() => {
      page.ended = true;
      for (const c of page.commands.splice(0)) c.reject(new Error("Dorvik has ended"));
      for (const r of page.requests.splice(0)) r.resolve(false);
    });
    let snapshots = 0, folders = 0;
    const running = {
      exited,
      get onEvent() { return page.onEvent; },
      set onEvent(listener) { page.onEvent = listener; },
      command(line) {
        return new Promise((resolve, reject) => {
          if (page.ended) return reject(new Error("Dorvik has ended"));
          if (/^\s*(#|$)/.test(line)) resolve([]);  // counted, never answered
          else page.commands.push({ lines: [], resolve, reject });
          page.post({ line });
        });
      },
      writeFile,
      readFile: (path) => FS.readFile(path),
      async snapshot() {
        const path = "/tmp/dorvik-snapshot-" + ++snapshots + ".png";
        if (!(await page.request("snapshot " + path))) throw new Error("no snapshot: no host window");
        const bytes = FS.readFile(path);
        FS.unlink(path);
        return bytes;
      },
      // For tests: every code page 932 conversion as text, a code a line.
      async codePage() {
        const path = "/tmp/dorvik-codepage.txt";
        await page.request("codepage " + path);
        const text = FS.readFile(path, { encoding: "utf8" });
        FS.unlink(path);
        return text;
      },
      // Files opened together land in one new folder; the host shows the
      // first and Space and Backspace walk through them.
      async openFiles(files) {
        const folder = "/files/" + ++folders;
        const paths = [];
        for (const file of files) {
          const path = folder + "/" + file.name.replace(/[\/\\]/g, "_");
          writeFile(path, new Uint8Array(await file.arrayBuffer()));
          paths.push(path);
        }
        if (!paths.length) return paths;
        const drop = page.nextDrop++;
        page.drops[drop] = paths;
        page.queue([kDrop, paths.length, drop]);
        return paths;
      },
      scale(step) { page.queue([kScale, step > 0 ? 1 : -1]); },
      get currentScale() { return page.currentScale; },
      get resumes() { return page.resumes; },
      // When the canvas first showed a picture that Dorvik announced
      // (performance.now(), from the page's navigation).
      get firstPictureAt() { return page.firstPictureAt; },
      stop() { page.post({ end: true }); return exited; },
    };
    return running;
  }

  global.Dorvik = { start };
})(typeof window !== "undefined" ? window : globalThis);
