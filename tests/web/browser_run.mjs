// Opens the game's page in headless chromium and records what it says.
//
//   node browser_run.mjs --chromium PATH --url URL
//        --profile DIR --out TRACE.jsonl [--wall S] [--shot FILE@WHEN ...]
//        [--until TEXT] [--report FILE.json]
//
// The page's console lines are read through the DevTools protocol: "TRACE
// <json>" lines go to TRACE.jsonl (the same lines as the desktop's --trace
// file), every other line to TRACE.jsonl.console. A screenshot's WHEN is
// wall seconds after the page started, or TEXT+SECONDS: that long after the
// first console line holding TEXT (a loaded machine draws slowly, so the
// game's own lines say when a screen is up). The run ends when the page says
// "ARENA_END <status>", when a console line holds --until, or after --wall
// seconds (default 300). The report holds the page's load
// timings (time to the first frame, bytes loaded) and the frame costs the
// page measured.
import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";

const args = process.argv.slice(2);
const opt = { shots: [] };
for (let i = 0; i < args.length; i += 2) {
  const k = args[i].replace(/^--/, ""), v = args[i + 1];
  if (k === "shot") opt.shots.push(v); else opt[k] = v;
}
const wall = Number(opt.wall || 300);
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
const lines = [], consoleLines = [];
let ended = null, untilSeen = false;
const shots = opt.shots.map((s) => {
  const at = s.lastIndexOf("@"), when = s.substring(at + 1), plus = when.lastIndexOf("+");
  return plus < 0 ? { file: s.substring(0, at), at: Number(when), text: null, seen: null, done: false }
                  : { file: s.substring(0, at), at: Number(when.substring(plus + 1)), text: when.substring(0, plus), seen: null, done: false };
});
function onMessage(m) {
  if (m.id && pending.has(m.id)) { pending.get(m.id)(m); pending.delete(m.id); return; }
  if (m.method === "Runtime.consoleAPICalled") {
    const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
    if (text.startsWith("TRACE ")) lines.push(text.substring(6));
    else consoleLines.push(text);
    for (const s of shots) if (s.text && s.seen === null && text.includes(s.text)) s.seen = Date.now();
    if (text.startsWith("ARENA_END ")) ended = Number(text.substring(10));
    if (opt.until && text.includes(opt.until)) untilSeen = true;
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

const targets = await sendTo(undefined, "Target.getTargets");
const pageTarget = targets.result.targetInfos.find((t) => t.type === "page");
const attached = await sendTo(undefined, "Target.attachToTarget", { targetId: pageTarget.targetId, flatten: true });
session = attached.result.sessionId;
await send("Runtime.enable");
await send("Page.enable");
const t0 = Date.now();
await send("Page.navigate", { url: opt.url });

const deadline = t0 + wall * 1000;
while (Date.now() < deadline && ended === null && !untilSeen) {
  for (const s of shots) {
    const due = s.text ? (s.seen !== null && Date.now() - s.seen >= s.at * 1000) : Date.now() - t0 >= s.at * 1000;
    if (!s.done && due) {
      s.done = true;
      const r = await send("Page.captureScreenshot", { format: "png" });
      if (r.result) writeFileSync(s.file, Buffer.from(r.result.data, "base64"));
    }
  }
  await sleep(50);
}
for (const s of shots) {
  if (!s.done) {
    const r = await send("Page.captureScreenshot", { format: "png" });
    if (r.result) writeFileSync(s.file, Buffer.from(r.result.data, "base64"));
  }
}
// Load figures: what the page fetched before its first frame, and the frame costs.
const evalr = await send("Runtime.evaluate", {
  returnByValue: true,
  expression: `JSON.stringify({
    resources: performance.getEntriesByType("resource").map(e => ({name: e.name, transfer: e.transferSize, body: e.encodedBodySize, decoded: e.decodedBodySize, end: e.responseEnd})),
    firstFrameMs: Module.arenaFirstFrameMs || null,
    frameCostsUs: Module.arenaFrameCostsUs || [],
    storageError: Module.arenaStorageError || null,
    usageShown: !!Module.arenaUsageShown })`,
});
const report = evalr.result && evalr.result.result ? JSON.parse(evalr.result.result.value) : {};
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
