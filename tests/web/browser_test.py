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
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(77)


# The looping music; every other sound is a one-shot.
MUSIC = ("BGM", "BGM2")
# What the page's mixer plays (arena_audio_voices) and the audio context's state.
AUDIO = """({state: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : null,
  loops: Module._arena_audio_voices(1, 0), played: Module._arena_audio_voices(1, 1),
  shots: Module._arena_audio_voices(0, 0), visibility: document.visibilityState,
  frames: (Module.arenaFrames || []).length})"""


# What the page looks like to a player: scrolled, zoomed, the canvas size in
# pixels, long-press menus the page refused (window.__menus, set by a step).
PAGE = """({scrollX, scrollY, scale: visualViewport.scale, menus: window.__menus || null,
  w: canvas.width, h: canvas.height, iw: innerWidth, ih: innerHeight, dpr: devicePixelRatio})"""
# Places in the menu, as fractions of the game area from its top-left corner.
PLAY = [0.5, 0.663]
TITLE = [0.5, 0.12]
BAR = (0x10, 0x14, 0x18)  # the colour of the bars around the game area (Renderer::barColor)
# The browser window of a visit that keeps no picture (CSS pixels): a third
# of the game's 540x960 each way, a ninth of the pixels to fill.
SMALL_WINDOW = "180,320"


def read_png(path):
    """Width, height and rows of RGB(A) bytes of an 8-bit, not interlaced PNG."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 6) and body[12] == 0, "unexpected PNG format"
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if kind == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows, bpp


def game_area(path):
    """The drawn game area in a screenshot: (x, y, width, height) of what is not bar colour
    along the middle row and the middle column, and the picture's size."""
    w, h, rows, bpp = read_png(path)
    bar = lambda px: all(abs(px[i] - BAR[i]) <= 4 for i in range(3))
    row = rows[h // 2]
    xs = [x for x in range(w) if not bar(row[x * bpp:x * bpp + 3])]
    ys = [y for y in range(h) if not bar(rows[y][(w // 2) * bpp:(w // 2) * bpp + 3])]
    if not xs or not ys:
        return None, (w, h)
    return (xs[0], ys[0], xs[-1] - xs[0] + 1, ys[-1] - ys[0] + 1), (w, h)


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
    ap.add_argument("--wall", type=float, default=360, help="wall seconds a visit may take at most")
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

    started = time.monotonic()
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    # The campaign asks for ten impression trackers, the most the tile
    # reports: with the campaign and its two pictures that is 13 requests in
    # a visit, and 12 at once, over the 8 the web layer lets run together.
    campaign = os.path.join(a.out, "campaign.json")
    with open(campaign, "w") as f:
        json.dump({"CampaignId": 7, "ImgMain": "${BASE}/img/main.png?c=7", "ImgVice": "${BASE}/img/vice.png?c=7",
                   "CtaText": "Install", "LandingPage": "${BASE}/landing?c=7",
                   "ImpTracking": ["${BASE}/imp?c=7&n=%d" % i for i in range(1, 11)],
                   "ClickTracking": ["${BASE}/click?c=7&n=1"]}, f)
    server = subprocess.Popen([sys.executable, os.path.join(SOURCE, "scripts", "web_serve.py"), "--root", a.web,
                               "--promo", a.promo, "--port", "0", "--watch-stdin", "--promo-campaign", campaign],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    base = server.stdout.readline().strip()
    if not base.startswith("http://127.0.0.1:"):
        print("FAIL  the page server did not start")
        return 1
    fails = Failures()
    profile = os.path.join(a.out, "profile")

    # Game seconds run on the page's clock; a loaded machine draws a few
    # frames a second, each at most 0.1 s of game time: allow for it.
    # A visit that keeps no picture of the game's (no shots, and no steps
    # that take one or set a screen of their own) runs in a small window:
    # the software GPU's filling of the pixels is most of a frame's cost,
    # and nothing such a visit checks depends on the size.
    def run(name, query, wall, shots=(), until=None, prof=profile, steps=None, refuse_storage=False):
        out = os.path.join(a.out, name + ".jsonl")
        small = not shots and not any("shot" in s or "metrics" in s for s in steps or [])
        cmd = [node, os.path.join(HERE, "browser_run.mjs"), "--chromium", chromium,
               "--url", base + "index.html?" + query, "--profile", prof, "--out", out, "--wall", str(wall),
               "--report", os.path.join(a.out, name + ".report.json")]
        if small:
            cmd += ["--window", SMALL_WINDOW]
        for s in shots:
            cmd += ["--shot", s]
        if until:
            cmd += ["--until", until]
        if refuse_storage:
            cmd += ["--refuse-storage", "1"]
        if steps:
            with open(os.path.join(a.out, name + ".steps.json"), "w") as f:
                json.dump(steps, f)
            cmd += ["--steps", os.path.join(a.out, name + ".steps.json")]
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
        # Nobody touches this page: sound stays locked all through. After the
        # first throw the mixer is asked what it plays.
        t1, c1, r1 = run("first", query, a.wall,
                         shots=[menu_shot + "@进入UIManager+0.2", match_shot + '@"name":"Game1"+2.5'],
                         steps=[{"wait": '"kind":"throw"'}, {"frames": 10}, {"eval": AUDIO, "name": "locked"}])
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
        imps = [l for l in t1 if l["kind"] == "http" and "/imp?" in l.get("url", "")]
        fails.check(len(imps) == 10 and all(l.get("status") == 200 for l in imps),
                    "all ten impression trackers are reported (%d of 10 with status 200; %d requests in the visit, "
                    "more than the 8 in flight at once)" % (sum(1 for l in imps if l.get("status") == 200),
                                                            sum(1 for l in t1 if l["kind"] == "http")))
        locked = r1["steps"].get("locked") or {}
        frame = next((e["frames"] for e in r1["stepLog"] if e.get("name") == "locked"), None)
        asked = [l for l in t1 if l["kind"] == "sound" and l.get("action") == "play" and l.get("name") not in MUSIC
                 and frame is not None and l["frame"] <= frame]
        fails.check(locked.get("state") == "suspended" and locked.get("loops", 0) >= 1 and locked.get("played") == 0,
                    "before any touch the sound is held: the audio context waits and the music loop has not played "
                    "(%s)" % locked)
        fails.check(len(asked) > 0 and locked.get("shots") == 0,
                    "one-shot sounds asked before the first touch are dropped (%d asked, %s in the mixer)" %
                    (len(asked), locked.get("shots")))
        fails.check(sum(1 for l in t1 if l["kind"] == "log" and l.get("text", "").startswith("audio: the browser")) == 1,
                    "the wait for a touch is logged once")

        # 2. The same profile, with the browser refusing its storage (as it
        # does when the site's data is blocked: IndexedDB fails to open), and a
        # promotion server that answers over every cap (campaign and pictures
        # of 8 MiB): one line for the storage, the store lives in memory, the
        # tile's request fails, and the game plays on.
        import urllib.request
        urllib.request.urlopen(base + "control?mode=huge", timeout=10).read()
        try:
            t4, c4, r4 = run("nostorage", query, a.wall, refuse_storage=True)
        finally:
            urllib.request.urlopen(base + "control?mode=ok", timeout=10).read()
        logs4 = [l.get("text", "") for l in t4 if l["kind"] == "log"]
        storage4 = [t for t in logs4 if t.startswith("storage:")]
        fails.check(len(storage4) == 1 and r4.get("storageError") is not None,
                    "refused storage is logged in one line (%s)" % " | ".join(storage4))
        fails.check("新用户第一次进行游戏。" in logs4,
                    "without its storage the page starts as a new player (nothing of the stored progress is read)")
        fails.check("玩家胜利" in logs4, "with storage refused and a hostile promotion server a match is still won")
        fails.check(any(l["kind"] == "prefs" and l.get("key") == "level" for l in t4),
                    "the won level is written to the store in memory")
        http4 = [l for l in t4 if l["kind"] == "http"]
        fails.check(any("get_ads" in l.get("url", "") and l.get("error") for l in http4),
                    "the oversized campaign is refused (http line with an error)")

        # 3. The same profile again, its storage back: the progress of the
        # first visit was kept, and the visit without storage changed nothing.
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

        # 4. A bad option: usage on the page and the console, no game.
        t3, c3, r3 = run("badoption", "bogus-option", 60, until="Usage", prof=os.path.join(a.out, "profile-bad"))
        fails.check("unknown" in c3.lower() or "usage" in c3.lower(), "a bad option prints the usage to the console")
        fails.check(not any(l["kind"] == "scene" for l in t3), "a bad option starts no scene")
        fails.check(r3.get("usageShown") is True, "a bad option shows the usage on the page")

        # 5. The promotion server at fault, one visit each, on the menu.
        promo_faults(a, run, fails, base)

        # 6. A phone: touch, a second finger, gestures, rotation, a hidden tab.
        touch_visit(a, run, fails)

        report(a.web, r1, t1)
        if a.arena and os.path.isfile(a.arena):
            compare(a, run, base, fails)
    finally:
        server.stdin.close()
        server.wait(timeout=10)
    print("browser test wall time: %.0f s" % (time.monotonic() - started))
    if fails.lines:
        print("%d check(s) failed" % len(fails.lines))
        return 1
    return 0


def promo_faults(a, run, fails, base):
    """The menu's promotion tile against a server at fault, one short visit
    each on the menu (nobody presses PLAY): the failing request is traced
    with its error, nothing is thrown on the page, the frames go on and the
    menu stays up. A server that is down (no answer: the page's fetch fails),
    one that answers a campaign cut short (no picture is asked for), pictures
    that are no image (200, image/png, HTML bytes: the decode refuses them)
    and pictures over their cap (8 MiB)."""
    import urllib.request
    cases = (
        ("down", "/get_ads?", lambda http: [l for l in http if "/get_ads?" in l["url"]],
         lambda got, http: bool(got) and all(l.get("error") for l in got)),
        ("badjson", "/get_ads?", lambda http: [l for l in http if "/get_ads?" in l["url"]],
         lambda got, http: bool(got) and all(l.get("status") == 200 for l in got) and
         not any("/img/" in l["url"] or "/imp" in l["url"] for l in http)),
        ("notpicture", "/img/", lambda http: [l for l in http if "/img/" in l["url"]],
         lambda got, http: bool(got) and all(l.get("status") == 200 and l.get("error") for l in got)),
        ("hugepicture", "/img/", lambda http: [l for l in http if "/img/" in l["url"]],
         lambda got, http: bool(got) and all(l.get("error") for l in got)),
    )
    for mode, seen, pick, good in cases:
        urllib.request.urlopen(base + "control?mode=" + mode, timeout=10).read()
        steps = [{"wait": seen}, {"frames": 40}, {"stop": True}]
        try:
            t, c, r = run("promo-" + mode, "trace=console&seconds=600", 120,
                          prof=os.path.join(a.out, "profile-promo"), steps=steps)
        finally:
            urllib.request.urlopen(base + "control?mode=ok", timeout=10).read()
        http = [l for l in t if l["kind"] == "http"]
        got = pick(http)
        thrown = [l for l in c.splitlines() if l.startswith("EXCEPTION") or "RuntimeError" in l or "Aborted" in l]
        scenes = [l["name"] for l in t if l["kind"] == "scene"]
        fails.check(r.get("stepsDone") == len(steps) and not thrown and scenes == ["Main"] and
                    good(got, http),
                    "promotion server %s: the menu plays on %s frames after it (%s; the requests: %s)" %
                    (mode, "40" if r.get("stepsDone") == len(steps) else "NOT", "; ".join(thrown) or "nothing thrown",
                     ", ".join("%s %s %s" % (l["url"].replace(base, "/"), l.get("status"), l.get("error", "")[:60])
                               for l in got) or "none"))


def touch_visit(a, run, fails):
    """A fresh profile on a phone's screen (360x740 CSS pixels at 3 device pixels
    each), played by touch and nothing else: sound waits for the first touch; a
    second finger is ignored; nothing scrolls, zooms or opens a menu; the
    canvas follows a rotation to landscape and the game area stays 9:16 with
    bars; then, in a match, the tab is hidden, its clock moved on an hour, and
    shown again."""
    phone = {"width": 360, "height": 740, "deviceScaleFactor": 3, "mobile": True,
             "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
    turned = {"width": 740, "height": 360, "deviceScaleFactor": 3, "mobile": True,
              "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
    # Once the landscape picture is kept, the rest of the visit (a match,
    # the hidden tab) checks nothing that depends on the screen's size: it
    # goes on at one device pixel a CSS pixel, a ninth of the pixels to fill.
    turned_small = dict(turned, deviceScaleFactor=1)
    portrait_shot = os.path.join(a.out, "browser-phone.png")
    landscape_shot = os.path.join(a.out, "browser-phone-landscape.png")
    steps = [
        {"metrics": phone}, {"touchscreen": True},
        {"wait": '"name":"BGM2"'}, {"frames": 10},
        {"eval": AUDIO, "name": "beforeTouch"}, {"eval": PAGE, "name": "portrait"}, {"shot": portrait_shot},
        # The first finger rests on the title; a second one taps PLAY and
        # lifts; then the first lifts.
        {"touch": "touchStart", "points": [{"id": 1, "at": TITLE}]}, {"frames": 3},
        {"touch": "touchStart", "points": [{"id": 1, "at": TITLE}, {"id": 2, "at": PLAY}]}, {"frames": 3},
        {"touch": "touchEnd", "points": [{"id": 1, "at": TITLE}]}, {"frames": 3},
        {"touch": "touchEnd", "points": []}, {"frames": 30},
        {"eval": AUDIO, "name": "afterTouch"}, {"sleep": 0.5}, {"eval": AUDIO, "name": "afterTouchLater"},
        # A wheel, a pinch and a long press (a right click brings the same menu).
        {"eval": "window.__menus = []; addEventListener('contextmenu', e => __menus.push(e.defaultPrevented)); 1",
         "name": "listening"},
        {"wheel": [0.5, 0.5], "dy": 600}, {"pinch": [0.5, 0.5], "scale": 2.5},
        {"mouse": "mousePressed", "at": TITLE, "button": "right"},
        {"mouse": "mouseReleased", "at": TITLE, "button": "right"},
        {"frames": 5}, {"eval": PAGE, "name": "gestures"},
        # Turned on its side; PLAY is tapped where it is now.
        {"metrics": turned}, {"frames": 10}, {"eval": PAGE, "name": "landscape"}, {"shot": landscape_shot},
        {"metrics": turned_small}, {"frames": 2},
        {"eval": "(Module.arenaFrames || []).length", "name": "tapFrame"},
        {"touch": "touchStart", "points": [{"id": 3, "at": PLAY}]}, {"frames": 2}, {"touch": "touchEnd", "points": []},
        {"wait": '"kind":"scene","name":"Game'}, {"frames": 30},
        # Hidden for an hour in the middle of the match.
        {"eval": AUDIO, "name": "beforeHide"}, {"window": "minimized"}, {"sleep": 1.0},
        {"eval": AUDIO, "name": "hidden"}, {"clock": 3600}, {"sleep": 1.0}, {"eval": AUDIO, "name": "stillHidden"},
        {"window": "normal"}, {"frames": 20}, {"eval": AUDIO, "name": "shown"}, {"stop": True},
    ]
    t, _, r = run("touch", "trace=console&seconds=600", a.wall, prof=os.path.join(a.out, "profile-touch"), steps=steps)
    st = r.get("steps", {})
    fails.check(r.get("stepsDone") == len(steps), "the phone visit ran all its steps (%s of %d)" %
                (r.get("stepsDone"), len(steps)))
    if r.get("stepsDone") != len(steps):
        return
    before, after, later = st["beforeTouch"], st["afterTouch"], st["afterTouchLater"]
    asked = [l for l in t if l["kind"] == "sound" and l.get("action") == "play" and l["frame"] <= before["frames"]]
    fails.check(before["state"] == "suspended" and before["loops"] >= 1 and before["played"] == 0 and
                before["shots"] == 0 and any(l["name"] not in MUSIC for l in asked),
                "before the first touch: no sound, the menu's music waits, its one-shots (%s) are dropped" %
                ", ".join(l["name"] for l in asked if l["name"] not in MUSIC))
    fails.check(after["state"] == "running" and later["played"] != after["played"] and later["loops"] >= 1,
                "the first touch starts the sound: the music asked before it plays (%s, %d then %d frames mixed)" %
                (after["state"], after["played"], later["played"]))
    fails.check(after["shots"] == 0, "no one-shot asked before the touch sounds after it")
    fails.check(sum(1 for l in t if l["kind"] == "log" and l.get("text", "").startswith("audio: the browser")) == 1,
                "the wait for the first touch is logged once")
    tap = st["tapFrame"]
    games = [l for l in t if l["kind"] == "scene" and l["name"].startswith("Game")]
    fails.check(bool(games) and games[0]["frame"] > tap,
                "a second finger's tap on PLAY is ignored; one finger's tap starts the match (frame %s, tap at %s)" %
                (games[0]["frame"] if games else "none", tap))
    g = st["gestures"]
    fails.check(g["scrollX"] == 0 and g["scrollY"] == 0 and g["scale"] == 1 and g["menus"] == [True],
                "a wheel, a pinch and a long press neither scroll, zoom nor open a menu (%s)" % g)
    for name, shot, want in (("portrait", portrait_shot, (1080, 2220)), ("landscape", landscape_shot, (2220, 1080))):
        p = st[name]
        fails.check((p["w"], p["h"]) == want and p["dpr"] == 3,
                    "%s: the canvas has the screen's device pixels (%dx%d at ratio %s)" % (name, p["w"], p["h"], p["dpr"]))
        area, size = game_area(shot)
        ok = area is not None and abs(area[2] / area[3] - 9 / 16) < 0.01 and \
            (area[3] == size[1] if name == "landscape" else area[2] == size[0])
        fails.check(ok, "%s: the game area is 9:16 in the middle with bars (%s in %s)" % (name, area, size))
    hidden, still, shown, b4 = st["hidden"], st["stillHidden"], st["shown"], st["beforeHide"]
    fails.check(hidden["visibility"] == "hidden" and still["frames"] == hidden["frames"] and
                still["state"] == "suspended",
                "a hidden tab runs no frames and its sound is suspended (%d frames, %s)" %
                (still["frames"] - hidden["frames"], still["state"]))
    cols = r.get("frameColumns") or []
    rows = [dict(zip(cols, f)) for f in r.get("frames") or []]
    k = still["frames"]
    gap = rows[k]["time"] - rows[k - 1]["time"] if 0 < k < len(rows) else None
    fails.check(shown["state"] == "running" and gap is not None and gap <= 0.1 + 1e-6 and rows[k]["steps"] <= 5,
                "shown again after an hour it goes on where it was: sound on, the first frame counts %s s "
                "with %s fixed steps (no catch-up)" % (gap, rows[k]["steps"] if gap is not None else "?"))
    fails.check([l["name"] for l in t if l["kind"] == "scene"][-1] == games[0]["name"] if games else False,
                "the hidden match is still the one on screen")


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
    print("  (this visit's frames come at the software GPU's pace, several fixed steps each on a busy machine;"
          " bench/web_frames.py measures frames paced as on a 60 Hz display; load average %.1f)" % os.getloadavg()[0])
    frame_report(r, trace, "  ")


PHASES = ("inputUs", "fixedUs", "animUs", "updateUs", "drawUs", "glUs", "destroyUs", "endUs", "afterUs", "consoleUs")


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(len(v) * p))] if v else 0


def frame_report(r, trace, indent):
    """The game's own time per frame as the page measured it: the frame's
    wall time (performance.now around it, 0.1 ms steps without cross-origin
    isolation) less its GL work (the draw phase from its first GL call to the
    present, less the renderer's choosing of what to draw). Match frames are
    those of a match scene but its first (the switch); switch frames apart."""
    cols = r.get("frameColumns") or []
    rows = [dict(zip(cols, f)) for f in r.get("frames") or []]
    scenes = [(l["frame"], l["name"]) for l in trace if l["kind"] == "scene"]
    switches = {f for f, _ in scenes}

    def scene_of(frame):
        name = None
        for f, n in scenes:
            if f <= frame:
                name = n
        return name or ""
    for row in rows:
        row["game"] = row["wallUs"] - row["glUs"]
    match = [x for x in rows if scene_of(x["frame"]).startswith("Game") and x["frame"] not in switches]
    menu = [x for x in rows if not scene_of(x["frame"]).startswith("Game") and x["frame"] not in switches]
    goal = 0.12 * 16667
    if match:
        g = [x["game"] for x in match]
        print("%sgame CPU per match frame (GL work excluded): p50 %d us, p99 %d us over %d frames  goal p99 <= %d us  %s" %
              (indent, pct(g, .5), pct(g, .99), len(g), goal, "PASS" if pct(g, .99) <= goal else "MISS"))
        hist = {}
        for x in match:
            hist[int(round(x["steps"]))] = hist.get(int(round(x["steps"])), 0) + 1
        print("%s  fixed steps per frame: %s (a display that keeps up at 60 Hz gives 0 or 1)" %
              (indent, ", ".join("%d: %d" % kv for kv in sorted(hist.items()))))
        print("%s  by phase, p50/p99 us: %s" % (indent, ", ".join(
            "%s %d/%d" % (c[:-2], pct([x[c] for x in match], .5), pct([x[c] for x in match], .99)) for c in PHASES if c in cols)))
    if menu:
        g = [x["game"] for x in menu]
        print("%sgame CPU per menu frame: p50 %d us, p99 %d us over %d frames" % (indent, pct(g, .5), pct(g, .99), len(g)))
    sw = [(scene_of(x["frame"]), int(x["game"]), int(x["fixedUs"])) for x in rows if x["frame"] in switches]
    if sw:
        print("%sscene switch frames (scene, game us, of it load+start+fixed us): %s" %
              (indent, ", ".join("%s %d (%d)" % s_ for s_ in sw)))


def decided(trace, n):
    """The trace up to the line that decides the n-th match."""
    seen = 0
    for i, l in enumerate(trace):
        if l["kind"] == "log" and l.get("text") in ("玩家胜利", "Ai胜利", "游戏失败"):
            seen += 1
            if seen == n:
                return trace[: i + 1]
    return trace


def compare(a, run, base, fails):
    """The same seeded headless session on the desktop and in the browser:
    the log, event, prefs and sound lines of the first two matches. Both ask
    the same promotion server (the page's origin), which answers every request
    with an error here: a campaign arrives in a frame the network decides,
    and the tile draws its animation at random then, which would move every
    later draw of the game's generator on one side and not the other."""
    import urllib.request
    urllib.request.urlopen(base + "control?mode=500", timeout=10).read()
    try:
        same = compare_runs(a, run, base)
    finally:
        urllib.request.urlopen(base + "control?mode=ok", timeout=10).read()
    fails.check(same, "the first two matches of a seeded session give the same trace lines on the desktop and in "
                "the browser")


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
    decided_both = sum(1 for l in d if '"kind": "log"' in l and any(x in l for x in ("玩家胜利", "Ai胜利", "游戏失败")))
    if decided_both < 2:
        print("    the desktop session decided %d matches, not two" % decided_both)
    return verdict == "SAME" and decided_both >= 2


if __name__ == "__main__":
    sys.exit(main())
