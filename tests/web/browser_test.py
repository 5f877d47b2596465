#!/usr/bin/env python3
"""The browser build played in headless chromium, read back from its console.

    browser_test.py --web build-web --promo build/arena-promo-server --out DIR

1. A fresh profile opens ?autoplay&trace=console&seconds=N: the menu starts
   ("进入UIManager******************************", "BGM2"), a match is won
   ("玩家胜利", LevelWin) and prefs writes appear; screenshots of the menu and
   of a match are kept in DIR.
2. The same profile opens the page again: the progress came back from the
   browser's storage (the first `level` write continues from the last one of
   the first visit).
3. A bad option shows the usage on the page and in the console, and the game
   does not start.
4. A page whose storage is refused (storage=off) says so in one line and
   still plays a match.

Then the figures the browser build is held to (download size gzip'd per
file, time to the first frame, the game's frame cost during a match) are
printed with their goals and verdicts; they are a report, not a pass/fail.

Exit 77 (skipped, with a line saying why) without chromium, node or the web build.
"""
import argparse
import gzip
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(77)


def read_trace(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                out.append(json.loads(line))
    return out


class Failures:
    def __init__(self):
        self.lines = []

    def check(self, ok, what):
        print(("ok    " if ok else "FAIL  ") + what)
        if not ok:
            self.lines.append(what)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True)
    ap.add_argument("--promo", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--arena", help="the desktop program, for the trace comparison")
    ap.add_argument("--seconds", type=float, default=12, help="game seconds per visit")
    ap.add_argument("--wall", type=float, default=240, help="wall seconds a visit may take at most")
    a = ap.parse_args()

    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    node = shutil.which("node")
    if not chromium:
        skip("no chromium (scripts/deps.sh installs it)")
    if not node:
        skip("no node")
    if not os.path.isfile(os.path.join(a.web, "arena.wasm")):
        skip("no browser build in %s (make web)" % a.web)
    if not os.path.isfile(a.promo):
        skip("no promo server at %s" % a.promo)

    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    server = subprocess.Popen([sys.executable, os.path.join(SOURCE, "scripts", "web_serve.py"), "--root", a.web,
                               "--promo", a.promo, "--port", "0", "--watch-stdin"],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    base = server.stdout.readline().strip()
    if not base.startswith("http://127.0.0.1:"):
        print("FAIL  the page server did not start")
        return 1
    fails = Failures()
    profile = os.path.join(a.out, "profile")

    # Game seconds run on the page's clock; a loaded machine draws a few
    # frames a second, each at most 0.1 s of game time: allow for it.
    def run(name, query, wall, shots=(), until=None, prof=profile):
        out = os.path.join(a.out, name + ".jsonl")
        cmd = [node, os.path.join(HERE, "browser_run.mjs"), "--chromium", chromium,
               "--url", base + "index.html?" + query, "--profile", prof, "--out", out, "--wall", str(wall),
               "--report", os.path.join(a.out, name + ".report.json")]
        for s in shots:
            cmd += ["--shot", s]
        if until:
            cmd += ["--until", until]
        subprocess.run(cmd, timeout=wall + 60, check=False)
        with open(os.path.join(a.out, name + ".report.json")) as f:
            report = json.load(f)
        with open(out + ".console", encoding="utf-8") as f:
            console = f.read()
        return read_trace(out), console, report

    try:
        # 1. A fresh profile: menu, a won match, prefs writes.
        query = "autoplay&trace=console&seconds=%g" % a.seconds
        menu_shot = os.path.join(a.out, "browser-menu.png")
        match_shot = os.path.join(a.out, "browser-match.png")
        t1, c1, r1 = run("first", query, a.wall,
                         shots=[menu_shot + "@进入UIManager+0.2", match_shot + '@"name":"Game1"+2.5'])
        logs = [l.get("text") for l in t1 if l["kind"] == "log"]
        fails.check("进入UIManager******************************" in logs, "the menu starts (UiManager line)")
        fails.check(any(l["kind"] == "sound" and l.get("name") == "BGM2" and l.get("action") == "play" for l in t1),
                    "the menu plays BGM2")
        fails.check("玩家胜利" in logs, "a match is won (玩家胜利)")
        fails.check(any(l["kind"] == "event" and l.get("name") == "LevelWin" for l in t1), "LevelWin is sent")
        levels1 = [l["value"] for l in t1 if l["kind"] == "prefs" and l.get("key") == "level"]
        fails.check(len(levels1) > 0, "the won level is written to the store (prefs level)")
        fails.check(r1.get("ended") == 0, "the page ends the run after seconds=%g with status 0" % a.seconds)
        asks = [l.get("url", "") for l in t1 if l["kind"] == "http" and "/get_ads?" in l.get("url", "")]
        fails.check(bool(asks) and all("&ifa=&" in u or u.endswith("&ifa=") for u in asks),
                    "the tile asks the page's origin for a campaign with an empty advertising id")
        fails.check(bool(asks) and all(u.startswith(base) for u in asks), "the promotion server is on the page's origin")
        fails.check(os.path.isfile(menu_shot) and os.path.isfile(match_shot), "screenshots of the menu and a match")

        # 2. The same profile again: the progress was kept.
        t2, c2, r2 = run("second", query, a.wall)
        levels2 = [l["value"] for l in t2 if l["kind"] == "prefs" and l.get("key") == "level"]
        logs2 = [l.get("text") for l in t2 if l["kind"] == "log"]
        matches1 = [l["name"] for l in t1 if l["kind"] == "scene" and l["name"] != "Main"]
        matches2 = [l["name"] for l in t2 if l["kind"] == "scene" and l["name"] != "Main"]
        fails.check("新用户第一次进行游戏。" in logs and "新用户第一次进行游戏。" not in logs2,
                    "the second visit is not a new player's first game")
        fails.check(bool(matches1) and bool(matches2) and matches2[0] != matches1[0],
                    "the second visit plays on from the stored level (%s, first visit began with %s)" %
                    (matches2[0] if matches2 else "none", matches1[0] if matches1 else "none"))
        if levels2:
            fails.check(bool(levels1) and levels2[0] == levels1[-1] + 1,
                        "the second visit's first won level follows the first visit's (%s after %s)" %
                        (levels2[0], levels1[-1] if levels1 else "?"))

        # 3. A bad option: usage on the page and the console, no game.
        t3, c3, r3 = run("badoption", "bogus-option", 60, until="Usage", prof=os.path.join(a.out, "profile-bad"))
        fails.check("unknown" in c3.lower() or "usage" in c3.lower(), "a bad option prints the usage to the console")
        fails.check(not any(l["kind"] == "scene" for l in t3), "a bad option starts no scene")
        fails.check(r3.get("usageShown") is True, "a bad option shows the usage on the page")

        # 4. Storage refused and a promotion server that answers over every cap
        # (campaign and pictures of 8 MiB): one line for the storage, the
        # tile's requests fail, and the game plays on.
        import urllib.request
        urllib.request.urlopen(base + "control?mode=huge", timeout=10).read()
        t4, c4, r4 = run("nostorage", "storage=off&" + query, a.wall, prof=os.path.join(a.out, "profile-nostorage"))
        logs4 = [l.get("text", "") for l in t4 if l["kind"] == "log"]
        fails.check(sum(1 for t in logs4 if t.startswith("storage:")) == 1, "refused storage is logged in one line")
        fails.check("玩家胜利" in logs4, "with storage refused and a hostile promotion server a match is still won")
        http4 = [l for l in t4 if l["kind"] == "http"]
        fails.check(any("get_ads" in l.get("url", "") and l.get("error") for l in http4),
                    "the oversized campaign is refused (http line with an error)")
        urllib.request.urlopen(base + "control?mode=ok", timeout=10).read()

        report(a.web, r1, t1)
        if a.arena and os.path.isfile(a.arena):
            compare(a, run, base)
    finally:
        server.stdin.close()
        server.wait(timeout=10)
    if fails.lines:
        print("%d check(s) failed" % len(fails.lines))
        return 1
    return 0


def report(web, r, trace):
    """The browser build's figures, each with its goal and verdict."""
    print("\nbrowser build figures (headless chromium, software WebGL, this machine):")
    total = 0
    for name in ("index.html", "arena.js", "arena.wasm", "arena.data"):
        p = os.path.join(web, name)
        if not os.path.isfile(p):
            continue
        with open(p, "rb") as f:
            raw = f.read()
        gz = len(gzip.compress(raw, 6))
        total += gz
        print("  %-12s %9d bytes, gzip %9d" % (name, len(raw), gz))
    print("  download before the first frame, gzip: %.2f MB  goal <= 5 MB  %s" %
          (total / 1e6, "PASS" if total <= 5e6 else "MISS"))
    ff = r.get("firstFrameMs")
    if ff:
        print("  time to the first frame: %.0f ms  goal <= 3000 ms  %s" % (ff, "PASS" if ff <= 3000 else "MISS"))
    # Frames of the first match: from its scene's first frame to the win.
    frames = r.get("frameCostsUs") or []
    start = next((l["frame"] for l in trace if l["kind"] == "scene" and l.get("name", "").startswith("Game")), None)
    end = next((l["frame"] for l in trace if l["kind"] == "log" and l.get("text") == "玩家胜利"), None)
    if start is not None and end is not None and end > start:
        # Each entry: game CPU us, GL us, the engine's frame count after it.
        # The frame that built the match scene is the switch's, not the match's.
        costs = sorted(c[0] for c in frames if len(c) > 2 and start + 1 < c[2] <= end)
        if not costs:
            return
        p99 = costs[min(len(costs) - 1, int(len(costs) * 0.99))]
        median = costs[len(costs) // 2]
        goal = 0.12 * 16667
        print("  game CPU per frame in a match (GL work excluded), p99 of %d frames: %d us (median %d us)  "
              "goal <= %d us  %s" % (len(costs), p99, median, goal, "PASS" if p99 <= goal else "MISS"))
        wall = r.get("wallSeconds") or 0
        print("  frames drawn: %d in %.1f s of wall time (software WebGL sets the pace)" % (len(frames), wall))


def decided(trace, n):
    """The trace up to the line that decides the n-th match."""
    seen = 0
    for i, l in enumerate(trace):
        if l["kind"] == "log" and l.get("text") in ("玩家胜利", "Ai胜利", "游戏失败"):
            seen += 1
            if seen == n:
                return trace[: i + 1]
    return trace


def compare(a, run, base):
    """The same seeded headless session on the desktop and in the browser:
    the log, event, prefs and sound lines of the first two matches. Both ask
    the same promotion server (the page's origin), which answers every request
    with an error here: a campaign arrives in a frame the network decides,
    and the tile draws its animation at random then, which would move every
    later draw of the game's generator on one side and not the other."""
    import urllib.request
    urllib.request.urlopen(base + "control?mode=500", timeout=10).read()
    try:
        compare_runs(a, run, base)
    finally:
        urllib.request.urlopen(base + "control?mode=ok", timeout=10).read()


def compare_runs(a, run, base):
    seconds = 60
    desk_trace = os.path.join(a.out, "desktop.jsonl")
    settings = os.path.join(a.out, "desktop-settings.toml")
    with open(os.path.join(SOURCE, "config", "settings.toml"), encoding="utf-8") as f:
        text = f.read()
    promo = text.find("[promo]")
    line = text.find("base_address", promo)
    end = text.find("\n", line)
    with open(settings, "w", encoding="utf-8") as f:
        f.write(text[:line] + 'base_address = "%s"' % base.rstrip("/") + text[end:])
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(a.out, "desktop-data"))
    subprocess.run([a.arena, "--headless", "--autoplay", "--seed", "1", "--seconds", str(seconds), "--settings", settings,
                    "--prefs",
                    os.path.join(a.out, "desktop-prefs.sqlite"), "--trace", desk_trace],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)
    web, _, _ = run("compare", "headless&autoplay&seed=1&seconds=%d&trace=console" % seconds, 240,
                    prof=os.path.join(a.out, "profile-compare"))
    kinds = ("log", "event", "prefs", "sound")

    def key(l):
        return json.dumps({k: v for k, v in l.items() if k not in ("frame", "t")}, sort_keys=True, ensure_ascii=False)
    # Left out: the page's own line (sound held until a touch), and the
    # promotion tile's tracker lines: the page reaches a promotion server, the
    # desktop run has none.
    def game(l):
        text = l.get("text", "")
        return l["kind"] in kinds and not text.startswith("audio: the browser") and not text.startswith("link reported")
    d = [key(l) for l in decided(read_trace(desk_trace), 2) if game(l)]
    w = [key(l) for l in decided(web, 2) if game(l)]
    same = 0
    while same < min(len(d), len(w)) and d[same] == w[same]:
        same += 1
    verdict = "SAME" if same == len(d) == len(w) else "DIFFER"
    print("  first two matches, seeded headless, desktop vs browser (log, event, prefs, sound): %d and %d lines, "
          "%d alike from the start  %s" % (len(d), len(w), same, verdict))
    if verdict != "SAME":
        print("    first difference: desktop %s | browser %s" %
              (d[same] if same < len(d) else "(end)", w[same] if same < len(w) else "(end)"))


if __name__ == "__main__":
    sys.exit(main())
