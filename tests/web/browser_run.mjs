// Opens the game's page in headless chromium and records what it says.
//
//   node --experimental-websocket browser_run.mjs --chromium PATH --url URL
//        --profile DIR --out TRACE.jsonl [--seconds S] [--shot FILE@SECONDS ...]
//        [--until TEXT] [--report FILE.json]
//
// The page's console lines are read through the DevTools protocol: "TRACE
// <json>" lines go to TRACE.jsonl (the same lines as the desktop's --trace
// file), every other line to TRACE.jsonl.console. Screenshots are taken at
// wall seconds after the page started. The run ends when the page says
// "ARENA_END <status>", when a console line holds --until, or after
// --seconds wall seconds (+ a margin). The report holds the page's load
// timings (time to the first frame, bytes loaded) and the frame costs the
// page measured.
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import path from "node:path";

const args = process.argv.slice(2);
const opt = { shots: [] };
for (let i = 0; i < args.length; i += 2) {
  const k = args[i].replace(/^--/, ""), v = args[i + 1];
  if (k === "shot") opt.shots.push(v); else opt[k] = v;
}
const seconds = Number(opt.seconds || 30);
mkdirSync(opt.profile, { recursive: true });

const chrome = spawn(opt.chromium, [
  "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
  "--disable-component-update", "--mute-audio", "--window-size=540,960",
  `--user-data-dir=${opt.profile}`, "--remote-debugging-port=0", "about:blank",
], { stdio: ["ignore", "ignore", "pipe"] });
let stderr = "";
chrome.stderr.on("data", (d) => { stderr += d.toString(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function devtoolsPort() {
  const file = path.join(opt.profile, "DevToolsActivePort");
  for (let i = 0; i < 200; ++i) {
    if (existsSync(file)) {
      const text = readFileSync(file, "utf8").split("\n");
      if (text[0]) return Number(text[0]);
    }
    await sleep(50);
  }
  throw new Error("chromium did not open its DevTools port:\n" + stderr.slice(-2000));
}

const port = await devtoolsPort();
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const pageTarget = targets.find((t) => t.type === "page");
const ws = new WebSocket(pageTarget.webSocketDebuggerUrl);
await new Promise((r, j) => { ws.onopen = r; ws.onerror = j; });
let nextId = 1;
const pending = new Map();
const lines = [], consoleLines = [];
let ended = null, untilSeen = false;
ws.onmessage = (ev) => {
  const m = JSON.parse(ev.data);
  if (m.id && pending.has(m.id)) { pending.get(m.id)(m); pending.delete(m.id); return; }
  if (m.method === "Runtime.consoleAPICalled") {
    const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
    if (text.startsWith("TRACE ")) lines.push(text.substring(6));
    else consoleLines.push(text);
    if (text.startsWith("ARENA_END ")) ended = Number(text.substring(10));
    if (opt.until && text.includes(opt.until)) untilSeen = true;
  } else if (m.method === "Runtime.exceptionThrown") {
    consoleLines.push("EXCEPTION " + JSON.stringify(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
  }
};
const send = (method, params = {}) => new Promise((r) => {
  const id = nextId++;
  pending.set(id, r);
  ws.send(JSON.stringify({ id, method, params }));
});

await send("Runtime.enable");
await send("Page.enable");
const t0 = Date.now();
await send("Page.navigate", { url: opt.url });

const shots = opt.shots.map((s) => { const at = s.lastIndexOf("@"); return { file: s.substring(0, at), at: Number(s.substring(at + 1)), done: false }; });
const deadline = t0 + (seconds + 20) * 1000;
while (Date.now() < deadline && ended === null && !untilSeen) {
  for (const s of shots) {
    if (!s.done && Date.now() - t0 >= s.at * 1000) {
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
    storageError: Module.arenaStorageError || null })`,
});
const report = evalr.result && evalr.result.result ? JSON.parse(evalr.result.result.value) : {};
report.ended = ended;
report.wallSeconds = (Date.now() - t0) / 1000;
writeFileSync(opt.out, lines.map((l) => l + "\n").join(""));
writeFileSync(opt.out + ".console", consoleLines.map((l) => l + "\n").join(""));
if (opt.report) writeFileSync(opt.report, JSON.stringify(report, null, 1));
await send("Browser.close").catch(() => {});
ws.close();
setTimeout(() => { try { chrome.kill("SIGKILL"); } catch (e) {} process.exit(0); }, 1500);
chrome.on("exit", () => process.exit(0));
