// Opens the game's page in headless chromium and records what it says.
//
//   node browser_run.mjs --chromium PATH --url URL
//        --profile DIR --out TRACE.jsonl [--wall S] [--shot FILE@WHEN ...]
//        [--until TEXT] [--report FILE.json] [--steps FILE.json] [--display-hz N]
//        [--refuse-storage 1] [--window W,H]
//
// The page's console lines are read through the DevTools protocol: "TRACE
// <json>" lines go to TRACE.jsonl (the same lines as the desktop's --trace
// file), every other line to TRACE.jsonl.console. A screenshot's WHEN is
// wall seconds after the page started, or TEXT+SECONDS: that long after the
// first console line holding TEXT (a loaded machine draws slowly, so the
// game's own lines say when a screen is up). The run ends when the page says
// "ARENA_END <status>", when a console line holds --until, or after --wall
// seconds (default 300). The report holds the page's load
// timings (time to the first frame, bytes loaded), the frames the page
// measured, and what the steps recorded.
//
// --steps: a JSON list of things a player or the browser does, run in order
// once the page is loading (each waits for the one before). Places are
// fractions of the game's 9:16 area, [0, 0] its top-left corner, turned
// into page pixels from the page's size at that moment.
//   {"wait": TEXT}               until a console or trace line holds TEXT
//                                (lines after the last wait's match)
//   {"frames": N}                until the page has run N more frames
//   {"sleep": S}                 S wall seconds
//   {"eval": JS, "name": KEY}    report.steps[KEY] = the value of JS
//   {"touch": "touchStart"|"touchMove"|"touchEnd", "points": [{"id": N, "at": [X, Y]}, ...]}
//                                the fingers on the screen after the change
//                                (touchEnd: the ones still down)
//   {"mouse": "mousePressed"|"mouseReleased"|"mouseMoved", "at": [X, Y], "button": "left"|"right"}
//   {"wheel": [X, Y], "dy": PIXELS}
//   {"key": "x"}                 a key pressed and let go (a key the game does not use)
//   {"pinch": [X, Y], "scale": F}  a two-finger zoom gesture
//   {"metrics": {...}}           Emulation.setDeviceMetricsOverride (a phone,
//                                a rotation, a device pixel ratio); {} clears it
//   {"touchscreen": true}        touch events as on a phone
//   {"window": "minimized"|"normal"}   hides or shows the tab (no frames while hidden)
//   {"clock": S}                 the page's clock jumps S seconds ahead
//   {"shot": FILE}               a screenshot now
//   {"stop": true}               ends the run here
//   {"cpuProfile": "start"} / {"cpuProfile": FILE}   DevTools' sampling CPU
//                                profile from start to here, written to FILE
// Each step's entry in report.stepLog has the page's frame count and wall time.
//
// --display-hz N: the page's clock moves 1/N s from one animation frame to
// the next, as on a display of N Hz that keeps up, however slowly the
// software GPU lets frames come; inside a frame it runs at the real pace, so
// a frame's measured cost is real. Without it a slow machine turns each
// frame into several fixed steps (a frame counts at most 0.1 s).
//
// --window W,H: the page's size in CSS pixels, one device pixel each (the
// screen a metrics step sets; headless chromium does not make its window
// smaller than some 500 pixels across), set before it loads and again at
// its first frame (the window's own size replaces it once in between). Without it the
// browser's window is the environment's ARENA_WINDOW, else 540,960, the
// game's own window.
//
// --refuse-storage 1: the page's IndexedDB refuses to open, as a browser
// that blocks the site's data answers ("UnknownError": the user denied
// permission): the open request fails after a moment, with no database.
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";

const args = process.argv.slice(2);
const opt = { shots: [] };
for (let i = 0; i < args.length; i += 2) {
  const k = args[i].replace(/^--/, ""), v = args[i + 1];
  if (k === "shot") opt.shots.push(v); else opt[k] = v;
}
const wall = Number(opt.wall || 300);
const steps = opt.steps ? JSON.parse(readFileSync(opt.steps, "utf8")) : [];
mkdirSync(opt.profile, { recursive: true });

// The DevTools protocol over a pipe (--remote-debugging-pipe: commands on
// the browser's fd 3, answers and events on its fd 4, each message ended by
// a NUL byte): no port, no WebSocket client needed.
const chrome = spawn(opt.chromium, [
  "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  ...(process.env.ARENA_CHROMIUM_FLAGS ? process.env.ARENA_CHROMIUM_FLAGS.split(" ") : []),
  "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
  "--disable-component-update", "--mute-audio", `--window-size=${process.env.ARENA_WINDOW || "540,960"}`,
  `--user-data-dir=${opt.profile}`, "--remote-debugging-pipe", "about:blank",
], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
let stderr = "";
chrome.stderr.on("data", (d) => { stderr += d.toString(); });
const toBrowser = chrome.stdio[3], fromBrowser = chrome.stdio[4];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let nextId = 1;
let session = undefined;
const pending = new Map();
const lines = [], consoleLines = [], allLines = [];
let ended = null, untilSeen = false, stopped = false;
const shots = opt.shots.map((s) => {
  const at = s.lastIndexOf("@"), when = s.substring(at + 1), plus = when.lastIndexOf("+");
  return plus < 0 ? { file: s.substring(0, at), at: Number(when), text: null, seen: null, done: false }
                  : { file: s.substring(0, at), at: Number(when.substring(plus + 1)), text: when.substring(0, plus), seen: null, done: false };
});
function onMessage(m) {
  if (m.id && pending.has(m.id)) { pending.get(m.id)(m); pending.delete(m.id); return; }
  if (m.method === "Runtime.consoleAPICalled") {
    const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
    // The page sends a frame's trace lines in one console call.
    for (const one of text.split("\n")) {
      if (one.startsWith("TRACE ")) lines.push(one.substring(6));
      else consoleLines.push(one);
      allLines.push(one);
      for (const s of shots) if (s.text && s.seen === null && one.includes(s.text)) s.seen = Date.now();
      if (one.startsWith("ARENA_END ")) ended = Number(one.substring(10));
      if (opt.until && one.includes(opt.until)) untilSeen = true;
    }
  } else if (m.method === "Runtime.exceptionThrown") {
    consoleLines.push("EXCEPTION " + JSON.stringify(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
  }
}
let buffered = Buffer.alloc(0);
fromBrowser.on("data", (chunk) => {
  buffered = Buffer.concat([buffered, chunk]);
  for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
    const text = buffered.subarray(0, end).toString("utf8");
    buffered = buffered.subarray(end + 1);
    onMessage(JSON.parse(text));
  }
});
const sendTo = (sessionId, method, params = {}) => new Promise((r) => {
  const id = nextId++;
  pending.set(id, r);
  const m = { id, method, params };
  if (sessionId) m.sessionId = sessionId;
  toBrowser.write(JSON.stringify(m) + "\0");
});
const send = (method, params) => sendTo(session, method, params);
const evaluate = async (expression) => {
  const r = await send("Runtime.evaluate", { expression, returnByValue: true });
  return r.result && r.result.result ? r.result.result.value : undefined;
};

const targets = await sendTo(undefined, "Target.getTargets");
const pageTarget = targets.result.targetInfos.find((t) => t.type === "page");
const attached = await sendTo(undefined, "Target.attachToTarget", { targetId: pageTarget.targetId, flatten: true });
session = attached.result.sessionId;
await send("Runtime.enable");
await send("Page.enable");
if (steps.some((s) => s.cpuProfile)) await send("Profiler.enable");
// The page's clock can be moved on (a tab hidden for an hour): performance.now
// and Date.now answer with an offset the clock step sets.
if (steps.some((s) => s.clock !== undefined)) {
  await send("Page.addScriptToEvaluateOnNewDocument", {
    source: `(() => { const now = performance.now.bind(performance), date = Date.now;
      window.__arenaClockOffset = 0;
      performance.now = () => now() + window.__arenaClockOffset;
      Date.now = () => date() + window.__arenaClockOffset; })();`,
  });
}
if (opt["refuse-storage"]) {
  await send("Page.addScriptToEvaluateOnNewDocument", {
    source: `(() => { const open = () => {
        const req = { result: undefined, error: null, onsuccess: null, onerror: null, onupgradeneeded: null, onblocked: null };
        setTimeout(() => {
          req.error = new DOMException("The user denied permission to access the database.", "UnknownError");
          if (req.onerror) req.onerror.call(req, { target: req, preventDefault() {}, stopPropagation() {} });
        }, 5);
        return req;
      };
      Object.defineProperty(IDBFactory.prototype, "open", { value: open, configurable: true }); })();`,
  });
}
if (opt["display-hz"]) {
  await send("Page.addScriptToEvaluateOnNewDocument", {
    source: `(() => { const real = performance.now.bind(performance), raf = window.requestAnimationFrame.bind(window);
      let offset = 0, start = null, frames = 0;
      window.requestAnimationFrame = (cb) => raf(() => {
        const r = real();
        if (start === null) start = r;
        const v = start + frames++ * 1000 / ${Number(opt["display-hz"])};
        offset = v - r;
        cb(v);
      });
      performance.now = () => real() + offset; })();`,
  });
}
const pageSize = opt.window ? opt.window.split(",").map(Number) : null;
const setPageSize = () => send("Emulation.setDeviceMetricsOverride",
                               { width: pageSize[0], height: pageSize[1], deviceScaleFactor: 1, mobile: false });
if (pageSize) await setPageSize();
const t0 = Date.now();
await send("Page.navigate", { url: opt.url });

// A place in the game's area as page pixels: the area is the largest 9:16
// rectangle in the middle of the page.
async function pagePoint(at) {
  const size = await evaluate("[innerWidth, innerHeight]");
  const [w, h] = size;
  const gw = w * 16 <= h * 9 ? w : (h * 9) / 16, gh = w * 16 <= h * 9 ? (w * 16) / 9 : h;
  return { x: (w - gw) / 2 + at[0] * gw, y: (h - gh) / 2 + at[1] * gh };
}

const report = { steps: {}, stepLog: [] };
let mark = 0;  // lines before this index were looked at by an earlier wait
const frameCount = () => evaluate("(Module.arenaFrames || []).length");
async function runStep(s) {
  if (s.wait !== undefined) {
    for (;;) {
      const i = allLines.findIndex((l, k) => k >= mark && l.includes(s.wait));
      if (i >= 0) { mark = i + 1; return true; }
      if (ended !== null || Date.now() > deadline) return false;
      await sleep(20);
    }
  }
  if (s.frames !== undefined) {
    const from = await frameCount();
    while ((await frameCount()) < from + s.frames) {
      if (ended !== null || Date.now() > deadline) return false;
      await sleep(20);
    }
    return true;
  }
  if (s.sleep !== undefined) { await sleep(s.sleep * 1000); return true; }
  if (s.eval !== undefined) { report.steps[s.name] = await evaluate(s.eval); return true; }
  if (s.touch !== undefined) {
    const points = [];
    for (const p of s.points) points.push({ ...(await pagePoint(p.at)), id: p.id, radiusX: 4, radiusY: 4, force: 1 });
    await send("Input.dispatchTouchEvent", { type: s.touch, touchPoints: points });
    return true;
  }
  if (s.mouse !== undefined) {
    const p = await pagePoint(s.at);
    await send("Input.dispatchMouseEvent", { type: s.mouse, x: p.x, y: p.y, button: s.button || "left",
                                             buttons: s.mouse === "mousePressed" ? (s.button === "right" ? 2 : 1) : 0,
                                             clickCount: 1 });
    return true;
  }
  if (s.key !== undefined) {
    const code = "Key" + s.key.toUpperCase();
    for (const type of ["keyDown", "keyUp"])
      await send("Input.dispatchKeyEvent", { type, key: s.key, code, text: type === "keyDown" ? s.key : undefined,
                                             windowsVirtualKeyCode: s.key.toUpperCase().charCodeAt(0) });
    return true;
  }
  if (s.wheel !== undefined) {
    const p = await pagePoint(s.wheel);
    await send("Input.dispatchMouseEvent", { type: "mouseWheel", x: p.x, y: p.y, deltaX: 0, deltaY: s.dy });
    return true;
  }
  if (s.pinch !== undefined) {
    const p = await pagePoint(s.pinch);
    await send("Input.synthesizePinchGesture", { x: p.x, y: p.y, scaleFactor: s.scale, gestureSourceType: "touch" });
    return true;
  }
  if (s.metrics !== undefined) {
    if (Object.keys(s.metrics).length) await send("Emulation.setDeviceMetricsOverride", s.metrics);
    else await send("Emulation.clearDeviceMetricsOverride");
    return true;
  }
  if (s.touchscreen !== undefined) {
    await send("Emulation.setTouchEmulationEnabled", { enabled: s.touchscreen, maxTouchPoints: 5 });
    return true;
  }
  if (s.window !== undefined) {
    const w = await sendTo(undefined, "Browser.getWindowForTarget", { targetId: pageTarget.targetId });
    await sendTo(undefined, "Browser.setWindowBounds", { windowId: w.result.windowId, bounds: { windowState: s.window } });
    return true;
  }
  if (s.clock !== undefined) { await evaluate(`window.__arenaClockOffset += ${s.clock * 1000}`); return true; }
  if (s.stop) { stopped = true; return true; }
  if (s.shot !== undefined) {
    const r = await send("Page.captureScreenshot", { format: "png" });
    if (r.result) writeFileSync(s.shot, Buffer.from(r.result.data, "base64"));
    return true;
  }
  if (s.cpuProfile === "start") { await send("Profiler.setSamplingInterval", { interval: 200 }); await send("Profiler.start"); return true; }
  if (s.cpuProfile !== undefined) {
    const r = await send("Profiler.stop");
    writeFileSync(s.cpuProfile, JSON.stringify(r.result.profile));
    return true;
  }
  throw new Error("unknown step " + JSON.stringify(s));
}

const deadline = t0 + wall * 1000;
let stepAt = 0, stepBusy = false, stepsOk = 0, sizedAgain = !pageSize;
while (Date.now() < deadline && ended === null && !untilSeen && !stopped) {
  if (!sizedAgain && (await frameCount()) >= 1) {
    sizedAgain = true;
    await setPageSize();
  }
  for (const s of shots) {
    const due = s.text ? (s.seen !== null && Date.now() - s.seen >= s.at * 1000) : Date.now() - t0 >= s.at * 1000;
    if (!s.done && due) {
      s.done = true;
      const r = await send("Page.captureScreenshot", { format: "png" });
      if (r.result) writeFileSync(s.file, Buffer.from(r.result.data, "base64"));
    }
  }
  if (!stepBusy && stepAt < steps.length) {
    // Steps run beside the loop, so screenshots and the end are still seen while one waits.
    stepBusy = true;
    const s = steps[stepAt];
    runStep(s).then(async (ok) => {
      const frames = await frameCount();
      report.stepLog.push({ step: stepAt, name: s.name, ok, frames, wallMs: Date.now() - t0, what: JSON.stringify(s).substring(0, 120) });
      if (ok) stepsOk = stepAt + 1;
      stepAt = ok ? stepAt + 1 : steps.length;  // a step that failed ends the steps
      stepBusy = false;
    });
  }
  await sleep(20);
}
while (stepBusy) await sleep(20);
for (const s of shots) {
  if (!s.done) {
    const r = await send("Page.captureScreenshot", { format: "png" });
    if (r.result) writeFileSync(s.file, Buffer.from(r.result.data, "base64"));
  }
}
// Load figures: what the page fetched before its first frame, and the frames.
const page = await evaluate(`JSON.stringify({
    resources: performance.getEntriesByType("resource").map(e => ({name: e.name, transfer: e.transferSize, body: e.encodedBodySize, decoded: e.decodedBodySize, end: e.responseEnd})),
    firstFrameMs: Module.arenaFirstFrameMs || null,
    frameColumns: Module.arenaFrameColumns || [],
    frames: Module.arenaFrames || [],
    storageError: Module.arenaStorageError || null,
    usageShown: !!Module.arenaUsageShown })`);
Object.assign(report, page ? JSON.parse(page) : {});
report.stepsDone = stepsOk;
report.stepsTotal = steps.length;
report.ended = ended;
report.wallSeconds = (Date.now() - t0) / 1000;
writeFileSync(opt.out, lines.map((l) => l + "\n").join(""));
writeFileSync(opt.out + ".console", consoleLines.map((l) => l + "\n").join(""));
if (opt.report) writeFileSync(opt.report, JSON.stringify(report, null, 1));
// The profile is closed (and its storage written) before the next visit opens it.
const exited = new Promise((r) => chrome.on("exit", r));
sendTo(undefined, "Browser.close").catch(() => {});
const late = setTimeout(() => { try { chrome.kill("SIGKILL"); } catch (e) {} }, 10000);
await exited;
clearTimeout(late);
process.exit(0);
