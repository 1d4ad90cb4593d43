// The page: the demo scene (or ?show=NAME, a file of the page's own folder,
// which finds the files it names there too) in the canvas; files dropped or opened are shown as the window shows them.
"use strict";
(async () => {
  const canvas = document.getElementById("screen");
  const status = document.getElementById("status");
  const say = (text) => { status.textContent = text; };
  // The event log, for whoever looks (tests read it).
  window.dorvikEvents = [];

  const params = new URLSearchParams(location.search);
  const show = params.get("show");
  const args = [];
  const files = {};
  let cwd, serverFolder;
  if (show) {
    if (!/^[^\/\\]+$/.test(show) || show.startsWith(".")) {
      say(`?show= names a file of this page's folder: "${show}" is not one.`);
    } else {
      const response = await fetch(encodeURIComponent(show));
      if (response.ok) {
        files["/page/" + show] = new Uint8Array(await response.arrayBuffer());
        args.push("/page/" + show);
        cwd = "/page";
        // What the scene opens beside it comes from the page's own folder.
        serverFolder = { folder: "/page", url: new URL(".", location.href).href };
      } else {
        say(`${show} is not in this page's folder (${response.status}): showing the demo.`);
      }
    }
  }

  const dorvik = await Dorvik.start({
    canvas, args, files, cwd, serverFolder,
    onEvent: (line) => window.dorvikEvents.push(line),
    onScale: (scale) => { document.getElementById("scale").textContent = scale + "\u00d7"; },
  });
  window.dorvik = dorvik;
  canvas.focus();
  dorvik.exited.then((status) => say(`Dorvik has ended (${status}).`));

  const open = async (list) => {
    const paths = await dorvik.openFiles(Array.from(list));
    if (paths.length) say(paths.length === 1 ? "" : `${paths.length} files: Space and Backspace walk through them.`);
    canvas.focus();
  };
  document.getElementById("open").addEventListener("change", (e) => {
    open(e.target.files);
    e.target.value = "";
  });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dropping");
    if (e.dataTransfer && e.dataTransfer.files.length) open(e.dataTransfer.files);
  });
  document.getElementById("smaller").addEventListener("click", () => { dorvik.scale(-1); canvas.focus(); });
  document.getElementById("larger").addEventListener("click", () => { dorvik.scale(1); canvas.focus(); });

  // Recording: the same command as the window's, the file offered for download.
  const record = document.getElementById("record");
  let recording = false;
  record.addEventListener("click", async () => {
    canvas.focus();
    if (!recording) {
      const answer = await dorvik.command("record /tmp/dorvik-recording.webp");
      if (/^error /.test(answer[answer.length - 1])) return say(answer[answer.length - 1]);
      recording = true;
      record.textContent = "Stop recording";
      return;
    }
    recording = false;
    record.textContent = "Record";
    const answer = await dorvik.command("record-stop");
    if (/^error /.test(answer[answer.length - 1])) return say(answer[answer.length - 1]);
    const bytes = dorvik.readFile("/tmp/dorvik-recording.webp");
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "image/webp" }));
    link.download = "dorvik.webp";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });
})().catch((error) => {
  document.getElementById("status").textContent = "Dorvik cannot start: " + error.message;
  console.error(error);
});
