#!/usr/bin/env python3
"""The game's own time per frame in the browser, during matches.

    python3 bench/web_frames.py [--web build-web] [--promo build/arena-promo-server]
                                [--frames 1500] [--wall 900]

Headless chromium plays the served page under ?autoplay from the main menu
(several matches of each kind, the switches between them, the menus),
with the page's clock moving 1/60 s from one animation frame to the next
(browser_run.mjs --display-hz 60): each frame does a 60 Hz display's work
(0 or 1 fixed step), however slowly the software GPU lets frames come, while
inside a frame the clock runs at its real pace.

A frame's game time is performance.now() around the page's frame function
less its GL work (the renderer's draw phase from its first GL call to the
present, less the renderer's choosing of what to draw: the WebGL calls and
their glue). Printed: p50 and p99 of the match frames (goal p99 <= 0.12 of
16.7 ms), how many, each phase's p50/p99, the menu frames and every scene
switch. The clock has 0.1 ms steps in a page that is not cross-origin
isolated. The machine is shared: the load average is printed beside.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
import browser_test  # noqa: E402  (its frame report and trace reader)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", default=os.path.join(SOURCE, "build-web"))
    ap.add_argument("--promo", default=os.path.join(SOURCE, "build", "arena-promo-server"))
    ap.add_argument("--frames", type=int, default=1500, help="frames to measure after the first match starts")
    ap.add_argument("--wall", type=float, default=900)
    ap.add_argument("--keep", help="keep the run's files in this folder")
    a = ap.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    node = shutil.which("node")
    if not chromium or not node or not os.path.isfile(os.path.join(a.web, "arena.wasm")):
        print("web_frames: needs chromium, node and the browser build (make web)")
        return 77
    out = a.keep or tempfile.mkdtemp(prefix="arena-web-frames-")
    os.makedirs(out, exist_ok=True)
    server = subprocess.Popen([sys.executable, os.path.join(SOURCE, "scripts", "web_serve.py"), "--root", a.web,
                               "--promo", a.promo, "--port", "0", "--watch-stdin"],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        base = server.stdout.readline().strip()
        steps = os.path.join(out, "steps.json")
        with open(steps, "w") as f:
            f.write('[{"wait": "\\"kind\\":\\"scene\\",\\"name\\":\\"Game"}, {"frames": %d}, {"stop": true}]' % a.frames)
        trace = os.path.join(out, "frames.jsonl")
        report = os.path.join(out, "frames.report.json")
        load0 = os.getloadavg()[0]
        subprocess.run([node, os.path.join(SOURCE, "tests", "web", "browser_run.mjs"), "--chromium", chromium,
                        "--url", base + "index.html?autoplay&trace=console&seconds=100000",
                        "--profile", os.path.join(out, "profile"), "--out", trace, "--wall", str(a.wall),
                        "--report", report, "--steps", steps, "--display-hz", "60"],
                       timeout=a.wall + 60, check=False)
        import json
        with open(report) as f:
            r = json.load(f)
        lines = browser_test.read_trace(trace)
        matches = [l["name"] for l in lines if l["kind"] == "scene" and l["name"].startswith("Game")]
        print("browser frames, 60 Hz pacing, %d frames in %.0f s of wall time, matches: %s; load average %.1f then %.1f" %
              (len(r.get("frames") or []), r.get("wallSeconds", 0), " ".join(matches), load0, os.getloadavg()[0]))
        browser_test.frame_report(r, lines, "  ")
    finally:
        server.stdin.close()
        server.wait(timeout=10)
        if not a.keep:
            shutil.rmtree(out, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
