// The page around the game: URL options, the download with its progress bar, the saved progress
// in IndexedDB (emscripten's IDBFS under /data), notices, the debug panel, the service worker.
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");

  // --- panels and notices
  const showProblem = (title, text) => {
    $("loading").classList.add("hidden");
    $("problem-title").textContent = title;
    $("problem-text").textContent = text;
    $("problem").classList.remove("hidden");
  };
  const said = new Set();
  const notice = (text) => {
    if (said.has(text)) return;
    said.add(text);
    $("notice-text").textContent = text;
    $("notice").classList.remove("hidden");
  };
  $("notice-close").addEventListener("click", () => $("notice").classList.add("hidden"));

  // WebGL 2 or nothing: say so plainly instead of loading 4 MB that cannot run.
  const probe = document.createElement("canvas");
  if (params.get("webgl") === "0" || !probe.getContext("webgl2")) {
    showProblem("This browser cannot show the game",
        "Talvrix needs WebGL 2, which this browser does not offer or has turned off. " +
        "Try an up-to-date Chrome, Firefox or Safari, or turn on hardware acceleration.");
    window.talvrix = {failed: "webgl2"};
    return;
  }

  // --- the game's command line from the URL: ?seed= ?autoplay=1&levels=N ?ads= ?offline=1 ?fps=1
  const on = (key) => params.has(key) && !["0", "false", "no"].includes(params.get(key));
  const args = [];
  for (const key of ["seed", "levels", "ads"]) {
    if (params.has(key)) args.push("--" + key, params.get(key));
  }
  for (const key of ["autoplay", "offline", "fps"]) {
    if (on(key)) args.push("--" + key);
  }
  const capture = on("capture");

  // What the test and the debug panel read.
  const state = {
    started: false, ended: null, moments: [], shots: {}, errors: [], storage: "pending",
    synced: 0, syncs: 0, firstFrameMs: null, timings: {script: performance.now()},
  };
  window.talvrix = state;

  // --- the log: the game's errors are the console's errors, the rest is information.
  const ansi = /\x1b\[[0-9;]*m/g;
  const print = (text) => console.log(text.replace(ansi, ""));
  const printErr = (text) => {
    const line = text.replace(ansi, "");
    if (/\[(error|critical)\]/.test(line) || /^talvrix: /.test(line)) {
      console.error(line);
    } else if (/\[warning\]/.test(line)) {
      console.warn(line);
    } else {
      console.log(line);
    }
  };

  // --- progress: the wasm download is ours, the data package's is emscripten's.
  const progress = {wasm: [0, 0], data: [0, 0]};
  const showProgress = () => {
    const done = progress.wasm[0] + progress.data[0];
    const total = Math.max(progress.wasm[1], progress.wasm[0]) + Math.max(progress.data[1], progress.data[0]);
    const share = total > 0 ? done / total : 0;
    $("progress").style.width = Math.round(share * 100) + "%";
    $("loading").querySelector(".bar").setAttribute("aria-valuenow", String(Math.round(share * 100)));
    if (total > 0) $("loading-text").textContent = `Loading… ${(done / 1048576).toFixed(1)} of ${(total / 1048576).toFixed(1)} MB`;
  };

  async function fetchWasm() {
    const response = await fetch("talvrix.wasm");
    if (!response.ok) throw new Error(`talvrix.wasm: HTTP ${response.status}`);
    const total = Number(response.headers.get("Content-Length")) || 0;
    progress.wasm[1] = total;
    if (!response.body || !response.body.getReader) {
      const bytes = await response.arrayBuffer();
      progress.wasm = [bytes.byteLength, bytes.byteLength];
      showProgress();
      return bytes;
    }
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      received += value.length;
      progress.wasm[0] = received;
      showProgress();
    }
    state.timings.wasmFetched = performance.now();
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    progress.wasm = [received, received];
    return bytes;
  }

  // --- saved progress: /data is IndexedDB through IDBFS; without it the game plays in memory.
  const DATA = "/data";
  let syncing = false;
  let again = false;
  let lastSeen = "";
  const dataSignature = () => {
    const FS = Module.FS;
    let text = "";
    for (const name of FS.readdir(DATA)) {
      if (name === "." || name === "..") continue;
      const stat = FS.stat(DATA + "/" + name);
      text += `${name}:${stat.size}:${stat.mtime.getTime()};`;
    }
    return text;
  };
  // Whether anything in /data is not in IndexedDB yet.
  Object.defineProperty(state, "pending", {
    get: () => state.storage === "indexeddb" && (syncing || again || dataSignature() !== lastSeen),
  });
  const persist = (why) => {
    if (state.storage !== "indexeddb") return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    const signature = dataSignature();
    const started = performance.now();
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        console.warn("talvrix: progress could not be written to IndexedDB (" + why + "): " + error);
        notice("Progress could not be saved in this browser (its storage is full or turned off). " +
               "The game plays on, but may forget this session.");
      } else {
        lastSeen = signature;
        state.synced = Date.now();
        state.syncs += 1;
        state.lastSyncMs = performance.now() - started;
      }
      if (again) {
        again = false;
        persist(why);
      }
    });
  };
  // A committed write reaches IndexedDB within a second: the folder is looked at four times a
  // second and written when anything in it changed.
  const watch = () => {
    if (state.storage !== "indexeddb" || state.ended !== null && syncing) return;
    let signature = "";
    try {
      signature = dataSignature();
    } catch (e) {
      return;
    }
    if (signature !== lastSeen) persist("change");
  };
  const checkpoint = (why) => {
    try {
      if (Module._talvrix_checkpoint) Module._talvrix_checkpoint();
    } catch (e) {
      // The game has stopped; its files are as they are.
    }
    persist(why);
  };
  document.addEventListener("visibilitychange", () => checkpoint(document.hidden ? "hidden" : "shown"));
  window.addEventListener("pagehide", () => checkpoint("pagehide"));

  const useMemory = (problem) => {
    const FS = Module.FS;
    try {
      FS.unmount(DATA);
    } catch (e) {
      // Not mounted.
    }
    FS.mount(Module.MEMFS || FS.filesystems.MEMFS, {}, DATA);
    state.storage = "memory";
    Module.talvrixStorage = {problem};
  };
  const mountData = () => {
    const FS = Module.FS;
    FS.mkdir(DATA);
    if (on("memory")) {
      useMemory("the page was asked to keep nothing (?memory=1)");
      return;
    }
    let idb = null;
    try {
      idb = window.indexedDB;
    } catch (e) {
      idb = null;
    }
    if (!idb) {
      useMemory("this browser keeps no data for pages (IndexedDB is turned off)");
      return;
    }
    FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, DATA);
    Module.addRunDependency("talvrix-data");
    let done = false;
    const finish = (problem) => {
      if (done) return;
      done = true;
      if (problem) {
        console.warn("talvrix: " + problem);
        useMemory(problem);
      } else {
        state.storage = "indexeddb";
        lastSeen = dataSignature();
        setInterval(watch, 250);
      }
      Module.removeRunDependency("talvrix-data");
    };
    // Private windows may leave IndexedDB unanswered rather than refuse it.
    const timer = setTimeout(() => finish("this browser's storage did not answer"), 8000);
    FS.syncfs(true, (error) => {
      clearTimeout(timer);
      finish(error ? "this browser refuses to keep data for the page (" + error + ")" : "");
    });
  };

  // --- moments: the game says when home, shooting, win and lose begin, in the frame showing it.
  const shoot = (name) => {
    const small = document.createElement("canvas");
    small.width = 60;
    small.height = 130;
    const g = small.getContext("2d", {willReadFrequently: true});
    g.drawImage(canvas, 0, 0, small.width, small.height);
    const pixels = g.getImageData(0, 0, small.width, small.height).data;
    const colours = new Set();
    let sum = 0;
    let squares = 0;
    const n = pixels.length / 4;
    for (let i = 0; i < pixels.length; i += 4) {
      const y = 0.2126 * pixels[i] + 0.7152 * pixels[i + 1] + 0.0722 * pixels[i + 2];
      sum += y;
      squares += y * y;
      colours.add((pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | pixels[i + 2] >> 3);
    }
    const mean = sum / n;
    return {
      png: canvas.toDataURL("image/png"),
      colours: colours.size,
      spread: Math.sqrt(Math.max(0, squares / n - mean * mean)),
      width: canvas.width,
      height: canvas.height,
    };
  };

  // --- the debug panel (?debug=1 or ?records=1): saved files, event records, the state.
  const download = (name, data, type) => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([data], {type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    setTimeout(() => {
      URL.revokeObjectURL(link.href);
      link.remove();
    }, 1000);
  };
  const records = () => {
    const FS = Module.FS;
    let all = "";
    for (const name of FS.readdir(DATA).sort()) {
      if (!name.endsWith(".jsonl")) continue;
      const text = FS.readFile(DATA + "/" + name, {encoding: "utf8"});
      for (const line of text.split("\n")) {
        if (line.trim()) all += JSON.stringify({file: name, record: JSON.parse(line)}) + "\n";
      }
    }
    return all;
  };
  state.records = records;
  const debug = () => {
    $("debug").classList.remove("hidden");
    const list = $("debug-files");
    const refresh = () => {
      list.textContent = "";
      for (const name of Module.FS.readdir(DATA).sort()) {
        if (name === "." || name === "..") continue;
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = `${name} (${Module.FS.stat(DATA + "/" + name).size} bytes)`;
        button.addEventListener("click", () => download(name, Module.FS.readFile(DATA + "/" + name), "application/octet-stream"));
        list.appendChild(button);
      }
      $("debug-status").textContent = `storage ${state.storage}, ${state.syncs} writes to IndexedDB\n` +
          (Module._talvrix_status ? Module.UTF8ToString(Module._talvrix_status()) : "");
    };
    refresh();
    setInterval(refresh, 1000);
    $("debug-close").addEventListener("click", () => $("debug").classList.add("hidden"));
    $("debug-records").addEventListener("click", () => download("talvrix-records.jsonl", records(), "application/x-ndjson"));
    $("debug-lose-context").addEventListener("click", () => {
      const gl = canvas.getContext("webgl2");
      const lose = gl && gl.getExtension("WEBGL_lose_context");
      if (!lose) return;
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 1500);
    });
  };

  // --- the module
  window.Module = {
    canvas,
    arguments: args,
    print,
    printErr,
    noExitRuntime: true,
    preRun: [mountData],
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) {
        progress.data = [Number(m[1]), Number(m[2])];
        showProgress();
      }
    },
    instantiateWasm: (imports, receive) => {
      fetchWasm()
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => {
          state.timings.wasmReady = performance.now();
          receive(result.instance, result.module);
        })
        .catch((error) => {
          console.error("talvrix: the game could not be loaded: " + error);
          showProblem("The game could not be loaded", String(error.message || error) +
              ". Check the connection and reload the page.");
        });
      return {};
    },
    onAbort: (what) => {
      showProblem("The game stopped", "Something went wrong inside the game (" + what + "). Reload the page to play on.");
    },
    onRuntimeInitialized: () => {
      state.timings.runtime = performance.now();
    },
    talvrixStarted: () => {
      state.started = true;
      state.timings.started = performance.now();
      // The first home frame is drawn in the next animation frame.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        $("loading").classList.add("hidden");
      }));
    },
    talvrixEnded: (status) => {
      state.ended = status;
      checkpoint("end");
    },
    talvrixMoment: (name) => {
      const at = performance.now();
      if (name === "home" && state.firstFrameMs === null) state.firstFrameMs = at;
      if (name === "first-frame") state.timings.firstFrame = at;
      state.moments.push({name, at});
      if (capture && !state.shots[name]) state.shots[name] = shoot(name);
    },
    talvrixNotice: (kind, text) => {
      if (kind === "webgl") {
        showProblem("This browser cannot show the game", "Talvrix needs WebGL 2: " + text + ".");
      } else if (kind === "error") {
        showProblem("The game could not start", text);
      } else {
        notice(text);
      }
    },
    talvrixContextNotice: (lost) => {
      if (lost) {
        showProblem("The picture was interrupted", "The browser took the game's drawing away; it comes back on its own in a moment.");
      } else {
        $("problem").classList.add("hidden");
      }
    },
  };
  window.addEventListener("error", (e) => state.errors.push(String(e.message || e)));

  if (on("debug") || on("records")) {
    const open = () => (Module.FS ? debug() : setTimeout(open, 200));
    window.addEventListener("load", () => setTimeout(open, 0));
  }

  // The service worker needs a secure origin (HTTPS or this machine); elsewhere the game still
  // plays, without offline start or install.
  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch((error) => console.warn("talvrix: no offline start: " + error));
    });
  }

  const script = document.createElement("script");
  script.src = "talvrix.js";
  script.onerror = () => showProblem("The game could not be loaded", "talvrix.js did not arrive. Check the connection and reload the page.");
  document.body.appendChild(script);
})();
