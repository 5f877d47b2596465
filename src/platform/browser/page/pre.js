// The page's side of the browser backend, run before the program starts
// (emcc --pre-js). It turns the query string into the program's command
// line, gives the program its folders (packed assets, lasting storage), the
// console trace device, and the page's lifecycle: sound unlocked at the
// first touch, click or key; sound paused while the tab is hidden (the
// browser stops the animation frames, and so the game, by itself); storage
// flushed within half a second of a write and when the page is hidden or left.
var Module = typeof Module != "undefined" ? Module : {};
(function() {
  "use strict";
  var statusBox = function() { return document.getElementById("status"); };
  var errors = [];

  // "?autoplay&seed=1&trace=console" -> --autoplay --seed 1 --trace <console>.
  // Every name is passed on as a flag (the program's own parser judges it);
  // trace=console is the page's console, one "TRACE <json>" line each.
  var args = [];
  var query = (typeof location != "undefined" && location.search) ? location.search.substring(1) : "";
  query.split("&").forEach(function(part) {
    if (!part.length) return;
    var eq = part.indexOf("=");
    var name = decodeURIComponent((eq < 0 ? part : part.substring(0, eq)).replace(/\+/g, " "));
    var value = eq < 0 ? null : decodeURIComponent(part.substring(eq + 1).replace(/\+/g, " "));
    // storage=off is the page's own: it opens as if the browser refused
    // lasting storage (private windows, blocked site data).
    if (name === "storage" && value === "off") { Module.arenaNoStorage = true; return; }
    if (name === "trace" && value === "console") value = "/dev/arena-trace";
    args.push("--" + name);
    if (value !== null) args.push(value);
  });
  Module.arguments = args;
  Module.canvas = document.getElementById("canvas");

  // The page's console lines wait in one list and go out in one call: at
  // the end of each frame (Module.arenaFrameEnd), or soon after when they
  // come between frames. A console call costs far more than a line of text.
  var consoleLines = [], consoleSoon = false;
  var consoleOut = function() {
    consoleSoon = false;
    if (consoleLines.length) console.log(consoleLines.join("\n"));
    consoleLines = [];
  };
  Module.arenaFrameEnd = consoleOut;
  var consoleLine = function(text) {
    consoleLines.push(text);
    if (!consoleSoon) {
      consoleSoon = true;
      setTimeout(consoleOut, 0);
    }
  };
  Module.print = consoleLine;
  Module.printErr = function(text) { consoleOut(); errors.push(text); console.error(text); };

  // The program did not start its frames (a bad option): its message and
  // the usage are shown on the page as well as in the console.
  // Appended: emscripten's file packager adds its own steps to these lists.
  (Module.postRun = Module.postRun || []).push(function() {
    if (Module.arenaStarted) return;
    consoleOut();
    var box = document.getElementById("usage");
    box.textContent = errors.join("\n");
    box.style.display = "block";
    Module.arenaUsageShown = true;
    console.log("Usage shown on the page");
    statusBox().style.display = "none";
  });
  Module.arenaFinished = function(status) {
    consoleOut();
    flush();
    console.log("ARENA_END " + status);
  };

  // Lasting storage: the data folder is IndexedDB through emscripten's file
  // system, read in before the program starts. A change under it (a write,
  // a file made, renamed or removed: the store's commits and journal) marks
  // it for the next flush; a flush with nothing marked does nothing, so the
  // steady beat below costs nothing while the game writes nothing.
  var syncing = false, storageOk = false, again = false, changed = false;
  var flush = function() {
    if (!storageOk || !changed) return;
    if (syncing) { again = true; return; }
    syncing = true;
    changed = false;
    FS.syncfs(false, function(err) {
      syncing = false;
      if (err) {
        changed = true;  // tried again at the next beat
        console.error("storage: writing to the browser's storage failed (" + err + ")");
      }
      if (again) { again = false; flush(); }
    });
  };
  var underData = function(path) { return typeof path == "string" && (path === "/data" || path.indexOf("/data/") === 0); };
  var watchChanges = function() {
    var byStream = function(name) {
      var call = FS[name];
      FS[name] = function(stream) {
        if (stream && underData(stream.path)) changed = true;
        return call.apply(this, arguments);
      };
    };
    var byPath = function(name) {
      var call = FS[name];
      FS[name] = function(path, other) {
        if (underData(path) || underData(other)) changed = true;
        return call.apply(this, arguments);
      };
    };
    ["write", "ftruncate", "allocate"].forEach(byStream);
    ["unlink", "rename", "rmdir", "mkdir", "truncate", "symlink", "mknod"].forEach(byPath);
    var open = FS.open;
    FS.open = function(path, flags) {
      var stream = open.apply(this, arguments);
      if (stream && underData(stream.path) && (stream.flags & 3)) changed = true;  // O_WRONLY, O_RDWR
      return stream;
    };
  };
  Module.arenaFlush = flush;

  (Module.preRun = Module.preRun || []).push(function() {
    ENV.ARENA_ASSETS = "/arena/assets";
    ENV.XDG_DATA_HOME = "/data";
    ENV.HOME = "/data";
    FS.mkdir("/data");
    // The trace device: what the game writes is cut into lines (bytes wait
    // for their line's end, as a write may stop inside a character), each
    // one "TRACE <json>" among the page's console lines.
    var traceBytes = new Uint8Array(0);
    var traceDevice = FS.makedev(64, 0);
    FS.registerDevice(traceDevice, {
      open: function(stream) {},
      close: function(stream) { consoleOut(); },
      read: function() { return 0; },
      write: function(stream, buffer, offset, length) {
        var bytes = new Uint8Array(traceBytes.length + length);
        bytes.set(traceBytes);
        bytes.set(buffer.subarray(offset, offset + length), traceBytes.length);
        var end = bytes.lastIndexOf(10);
        if (end >= 0) {
          UTF8ArrayToString(bytes.subarray(0, end), 0).split("\n").forEach(function(line) {
            consoleLine("TRACE " + line);
          });
        }
        traceBytes = bytes.slice(end + 1);
        return length;
      },
    });
    FS.mkdev("/dev/arena-trace", traceDevice);
    var fail = function(why) {
      Module.arenaStorageError = String(why);
      console.warn("storage: no lasting storage (" + why + ")");
    };
    try {
      if (Module.arenaNoStorage) throw "turned off by the page's storage=off";
      if (typeof indexedDB == "undefined" || !indexedDB) throw "IndexedDB is not available";
      FS.mount(IDBFS, {}, "/data");
    } catch (e) {
      fail(e);
      return;
    }
    addRunDependency("arena-storage");
    FS.syncfs(true, function(err) {
      if (err) fail(err); else storageOk = true;
      watchChanges();
      removeRunDependency("arena-storage");
    });
  });
  // IDBFS writes only what changed since the last flush, so a steady beat
  // costs little when nothing was written.
  setInterval(flush, 250);

  // Sound: browsers start audio only after the player touched, clicked or
  // pressed a key. Until then the game's one-shot sounds are dropped and its
  // looping music waits (the audio layer asks Module.arenaAudioUnlocked).
  var audioContext = function() { return Module.SDL2 && Module.SDL2.audioContext; };
  var unlock = function() {
    var ctx = audioContext();
    if (ctx && ctx.state === "suspended" && document.visibilityState !== "hidden") ctx.resume();
    Module.arenaAudioUnlocked = true;
  };
  ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(kind) {
    window.addEventListener(kind, unlock, {capture: true, passive: true});
  });

  document.addEventListener("visibilitychange", function() {
    var ctx = audioContext();
    if (document.visibilityState === "hidden") {
      flush();
      if (ctx && ctx.state === "running") ctx.suspend();
    } else if (ctx && Module.arenaAudioUnlocked && ctx.state === "suspended") {
      ctx.resume();
    }
  });
  window.addEventListener("pagehide", flush);
  window.addEventListener("contextmenu", function(e) { e.preventDefault(); });
  Module.onRuntimeInitialized = function() {
    statusBox().style.display = "none";
    // The promotion server answers on the page's own origin (make web-serve
    // passes its endpoints on), so the packed settings name this origin.
    var file = "/arena/config/settings.toml";
    try {
      var text = FS.readFile(file, {encoding: "utf8"});
      var promo = text.indexOf("[promo]");
      var line = promo < 0 ? -1 : text.indexOf("base_address", promo);
      if (line >= 0 && location.origin && location.origin.indexOf("http") === 0) {
        var end = text.indexOf("\n", line);
        text = text.substring(0, line) + "base_address = " + JSON.stringify(location.origin) +
               (end < 0 ? "" : text.substring(end));
        FS.writeFile(file, text);
      }
    } catch (e) {
      console.warn("settings: the promotion address stays as packed (" + e + ")");
    }
  };
})();
