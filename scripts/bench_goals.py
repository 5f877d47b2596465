#!/usr/bin/env python3
"""The performance goals, each measured once, printed as one table.

    python3 scripts/bench_goals.py BUILD_DIR BENCH_JSON_DIR

BUILD_DIR holds the arena program; BENCH_JSON_DIR the Google Benchmark JSON
output of bench/physics_bench and bench/prefs_bench (scripts/bench.sh writes
them). Window rows need a display (bench.sh runs this under xvfb-run); without
one they print n/a. Rows whose match scenes are missing print n/a too.
Every arena run gets a private data folder and (through --level) a private
progress store, so the player's own files are never touched.
"""

import json
import os
import resource
import shutil
import statistics
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
KINDS = {1: "turns", 2: "goal ball", 3: "rings", 4: "solo"}


def scene_exists(name):
    return os.path.exists(os.path.join(ROOT, "assets", "scenes", name + ".json"))


def level_rows():
    """(1-based row, scene) of the level table, in order."""
    rows = []
    path = os.path.join(ROOT, "assets", "resources", "LevelConfig.csv")
    with open(path, encoding="utf-8-sig") as f:
        lines = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    for i, line in enumerate(lines[1:]):
        rows.append((i + 1, line.split(",")[0]))
    return rows


def first_row_of(scene):
    for row, name in level_rows():
        if name == scene:
            return row
    return None


class Runner:
    def __init__(self, build, work):
        self.arena = os.path.join(build, "arena")
        # The build's assets: the shipped ones and the generated sounds and textures.
        self.assets = os.path.join(build, "assets")
        self.work = work
        self.count = 0

    def run(self, args):
        """Runs arena; returns (wall seconds, peak RSS in kB, exit code, launch time)."""
        self.count += 1
        data = os.path.join(self.work, "data%d" % self.count)
        os.makedirs(data)
        env = dict(os.environ, ARENA_DATA_DIR=data, XDG_DATA_HOME=data, ARENA_ASSETS=self.assets)
        err_path = os.path.join(data, "stderr.txt")
        with open(err_path, "wb") as err:
            launched = time.time()
            t0 = time.perf_counter()
            pid = os.posix_spawn(self.arena, [self.arena] + args, env,
                                 file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                               (os.POSIX_SPAWN_DUP2, err.fileno(), 2)])
            _, status, usage = os.wait4(pid, 0)
            wall = time.perf_counter() - t0
        rc = os.waitstatus_to_exitcode(status)
        if rc != 0:
            with open(err_path, encoding="utf-8", errors="replace") as f:
                sys.stderr.write("bench: arena %s failed (%d): %s\n" % (" ".join(args), rc, f.read(300).strip()))
        return wall, usage.ru_maxrss, rc, launched

    def trace(self, name):
        return os.path.join(self.work, name)


def read_trace(path, kind):
    out = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                try:
                    j = json.loads(line)
                except ValueError:
                    continue
                if j.get("kind") == kind:
                    out.append(j)
    except OSError:
        pass
    return out


def percentile(values, q):
    v = sorted(values)
    if not v:
        return float("nan")
    return v[min(len(v) - 1, int(q * len(v)))]


def bench_counter(json_dir, program, name_prefix, counter):
    path = os.path.join(json_dir, program + ".json")
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError):
        return None
    for b in doc.get("benchmarks", []):
        if b.get("name", "").startswith(name_prefix) and counter in b:
            return float(b[counter])
    return None


def main():
    build, json_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.chdir(ROOT)
    window = bool(os.environ.get("DISPLAY"))
    work = tempfile.mkdtemp(prefix="arena-bench-")
    r = Runner(build, work)
    rows = []  # (goal, measured, target, verdict)

    def add(goal, measured, target, ok):
        rows.append((goal, measured, target, "n/a" if ok is None else ("ok" if ok else "MISSED")))

    try:
        # 1. Headless game time against wall time, per kind of match.
        for k in range(1, 5):
            scene = "Game%d" % k
            goal = "headless speed, %s (%s)" % (KINDS[k], scene)
            row = first_row_of(scene)
            if not scene_exists(scene) or row is None:
                add(goal, "n/a (needs the match scene %s)" % scene, ">= 1000x", None)
                continue
            wall, _, rc, _ = r.run(["--headless", "--autoplay", "--scene", scene, "--level", str(row),
                                    "--seconds", "120"])
            ratio = 120.0 / wall if rc == 0 and wall > 0 else 0
            add(goal, "%.0fx (120 s in %.3f s)" % (ratio, wall), ">= 1000x", rc == 0 and ratio >= 1000)

        # 2. CPU per frame (the main thread's CPU time of Engine::Frame) in the
        #    busiest match scene, UI included: in a window when there is a
        #    display (the UI's draw lists and the 3D draw too), and headless.
        scenes = [("Game%d" % k, first_row_of("Game%d" % k)) for k in range(1, 5)]
        scenes = [(s, row) for s, row in scenes if scene_exists(s) and row is not None]
        for mode in (["window"] if window else []) + ["headless"]:
            goal = "CPU per frame, busiest match scene (%s), p50 / p99 of 16.7 ms" % mode
            if not scenes:
                add(goal, "n/a (needs the match scenes)", "p99 <= 0.12", None)
                continue
            worst = None
            engine_worst = None  # window: the frame without the GL driver's work
            for scene, row in scenes:
                ft = r.trace("frames-%s-%s.txt" % (mode, scene))
                flags = [] if mode == "window" else ["--headless"]
                seconds = "20" if mode == "window" else "120"
                _, _, rc, _ = r.run(flags + ["--autoplay", "--scene", scene, "--level", str(row), "--seconds",
                                             seconds, "--frame-times", ft])
                if rc != 0:
                    continue
                with open(ft) as f:
                    lines = [l.split() for l in f if l.strip() and not l.startswith("#")]
                lines = lines[10:]  # the scene's first frames load it
                cpu = [float(l[0]) for l in lines]
                p50, p99 = percentile(cpu, 0.50) / 16667.0, percentile(cpu, 0.99) / 16667.0
                if worst is None or p99 > worst[2]:
                    worst = (scene, p50, p99)
                if mode == "window":
                    own = [float(l[0]) - float(l[2]) for l in lines if len(l) > 2]
                    e50, e99 = percentile(own, 0.50) / 16667.0, percentile(own, 0.99) / 16667.0
                    if own and (engine_worst is None or e99 > engine_worst[2]):
                        engine_worst = (scene, e50, e99)
            if worst is None:
                add(goal, "n/a (the runs failed)", "p99 <= 0.12", None)
            else:
                add(goal, "%.3f / %.3f (%s)" % (worst[1], worst[2], worst[0]), "p99 <= 0.12", worst[2] <= 0.12)
            if engine_worst is not None:
                # Under xvfb the GL driver is a software rasteriser whose vertex
                # work runs on the calling thread; this row leaves it out.
                add("  the same without the GL driver's work (window)",
                    "%.3f / %.3f (%s)" % (engine_worst[1], engine_worst[2], engine_worst[0]), "p99 <= 0.12",
                    engine_worst[2] <= 0.12)

        # 3. Cold start to the first frame on screen, and the scene switch.
        goal = "cold start to first frame (xvfb)"
        if not window:
            add(goal, "n/a (needs a display: xvfb-run)", "<= 250 ms", None)
        else:
            starts = []
            for i in range(5):
                t = r.trace("start%d.jsonl" % i)
                _, _, rc, launched = r.run(["--scene", "Main", "--frames", "2", "--prefs",
                                            os.path.join(work, "start-prefs%d.sqlite" % i), "--trace", t])
                ff = read_trace(t, "first_frame")
                if rc == 0 and ff:
                    starts.append(ff[0]["unix_ms"] - launched * 1000.0)
            if starts:
                ms = statistics.median(starts)
                add(goal, "%.0f ms (median of %d)" % (ms, len(starts)), "<= 250 ms", ms <= 250)
            else:
                add(goal, "n/a (the runs failed)", "<= 250 ms", None)

        # The switch from a decided match to the next level's scene: the frame
        # that unloads one and loads the other (in a window: GPU uploads too).
        mode = "window" if window else "headless"
        goal = "scene switch, match to next match (%s)" % mode
        if not scenes:
            add(goal, "n/a (needs the match scenes)", "<= 50 ms", None)
        else:
            scene, row = scenes[0]
            t = r.trace("switch.jsonl")
            flags = [] if window else ["--headless"]
            _, _, rc, _ = r.run(flags + ["--autoplay", "--scene", scene, "--level", str(row), "--matches", "2",
                                         "--seconds", "300", "--trace", t])
            sw = read_trace(t, "scene_switch")
            if rc == 0 and sw:
                ms = max(x["ms"] for x in sw)
                add(goal, "%.1f ms (%s to %s)" % (ms, scene, sw[0]["name"]), "<= 50 ms", ms <= 50)
            else:
                add(goal, "n/a (no match was decided)", "<= 50 ms", None)

        # 4. Physics layer against raw Bullet, prefs writes (from the benchmark programs).
        ratio = bench_counter(json_dir, "physics_bench", "BM_SideBySide", "ratio")
        if ratio is None:
            add("physics step, our layer / raw Bullet", "n/a (physics_bench did not run)", "<= 1.1x", None)
        else:
            add("physics step, our layer / raw Bullet", "%.3fx" % ratio, "<= 1.1x", ratio <= 1.1)
        # Every main-thread store call (each set, each frame end handing the
        # frame's group to the writer) in the durable mode (synchronous=FULL).
        goal = "prefs main-thread latency, durable (FULL)"
        c = {k: bench_counter(json_dir, "prefs_bench", "BM_PrefsDurableFrames", k)
             for k in ("p99_us", "p999_us", "max_us", "synchronous", "commits", "frames")}
        if c["p999_us"] is None:
            add(goal, "n/a (prefs_bench did not run)", "p99.9 <= 1 ms", None)
        else:
            add(goal, "p99 %.3f ms, p99.9 %.3f ms, max %.3f ms (%d commits, %d frames)" % (
                c["p99_us"] / 1000.0, c["p999_us"] / 1000.0, c["max_us"] / 1000.0, c["commits"], c["frames"]),
                "p99.9 <= 1 ms", c["synchronous"] == 2 and c["p999_us"] <= 1000)

        # 5. Peak memory of a ten-level session (ten decided matches in one process).
        goal = "peak RSS, 10-level session"
        first = level_rows()[0] if level_rows() else None
        if first is None or not scene_exists(first[1]):
            add(goal, "n/a (needs the match scene %s)" % (first[1] if first else "of row 1"), "<= 150 MB", None)
        else:
            t = r.trace("session.jsonl")
            _, rss, rc, _ = r.run(["--headless", "--autoplay", "--scene", first[1], "--level", "1", "--matches", "10",
                                   "--seconds", "9000", "--trace", t])
            mb = rss / 1024.0
            results = ("玩家胜利", "Ai胜利", "游戏失败")
            decided = len([1 for l in read_trace(t, "log") if l.get("text") in results and "level" not in l])
            add(goal, "%.1f MB (%d matches)" % (mb, decided), "<= 150 MB", rc == 0 and mb <= 150)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    w0 = max(len(x[0]) for x in rows)
    w1 = max(len(x[1]) for x in rows)
    w2 = max(len(x[2]) for x in rows)
    print()
    print("== goals")
    print("%-*s  %-*s  %-*s  %s" % (w0, "goal", w1, "measured", w2, "target", "verdict"))
    for g, m, t, v in rows:
        print("%-*s  %-*s  %-*s  %s" % (w0, g, w1, m, w2, t, v))
    return 0


if __name__ == "__main__":
    sys.exit(main())
