#!/usr/bin/env python3
"""The performance goals, each measured once, printed as one table.

Rows measure what a player and a tester feel: headless speed over the match
frames only (LevelStart to the result, three levels of every kind), the share
of a 100-match session spent switching scenes, the window's main-thread CPU
per frame in matches and in the menus (p50/p99/max, with the frame's wall
time and what the frames at p99 and above were), every kind of scene switch
in the window (worst of each, with its main-thread CPU and the GL calls'
part of it), peak memory of ten-match sessions in the window and headless
(the window's counts only a session that reached ten matches), and the physics layer
against raw Bullet on an equally busy scene (touching pairs of both printed).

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
        self.err_path = err_path
        return wall, usage.ru_maxrss, rc, launched

    def last_stderr(self):
        """What the last run wrote on stderr."""
        try:
            with open(self.err_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except (OSError, AttributeError):
            return ""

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


RESULTS = ("玩家胜利", "Ai胜利", "游戏失败")


def read_frame_times(path, gl=False):
    """[(cpu_us, wall_us)] of every frame, with gl: [(cpu_us, wall_us, gl_us)]
    (gl_us: the part of cpu_us spent in GL calls and the present); index i is
    frame i + 1."""
    out = []
    try:
        with open(path) as f:
            for l in f:
                if not l.strip() or l.startswith("#"):
                    continue
                v = [float(x) for x in l.split()]
                out.append((v[0], v[1], v[2] if len(v) > 2 else 0.0) if gl else (v[0], v[1]))
    except OSError:
        pass
    return out


def read_all(path):
    out = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                try:
                    out.append(json.loads(line))
                except ValueError:
                    pass
    except OSError:
        pass
    return out


def match_spans(lines):
    """(first frame, last frame) of every match: the frames after its LevelStart up to its result."""
    spans, start = [], None
    for j in lines:
        if j.get("kind") == "event" and j.get("name") == "LevelStart":
            start = j["frame"]
        elif j.get("kind") == "log" and j.get("text") in RESULTS and "level" not in j and start is not None:
            spans.append((start + 1, j["frame"]))
            start = None
    return spans


def scene_of_frames(lines, count):
    """The scene each frame 1..count ran in (a switch frame counts for the scene it loaded)."""
    names, cur, events = [], None, [(j["frame"], j["name"]) for j in lines if j.get("kind") == "scene"]
    k = 0
    for frame in range(1, count + 1):
        while k < len(events) and events[k][0] <= frame:
            cur = events[k][1]
            k += 1
        names.append(cur)
    return names


def switches(lines):
    """(from scene, to scene, wall ms, frame) of every scene switch."""
    out, cur = [], None
    for j in lines:
        if j.get("kind") == "scene":
            prev, cur = cur, j["name"]
            if prev is None:
                continue
            out.append([prev, cur, None, j["frame"]])
        elif j.get("kind") == "scene_switch" and out and out[-1][2] is None:
            out[-1][2] = j["ms"]
    return [tuple(x) for x in out if x[2] is not None]


def frame_kind(i, frame, switch_frames):
    """What frame i (0-based) of a window run was: the first, the renderer's
    warm-up (the second), a scene switch, or a plain frame."""
    if i == 0:
        return "first frame"
    if i == 1:
        return "warm-up"
    return "switch" if frame in switch_frames else "plain"


def is_match(scene):
    return bool(scene) and scene.startswith("Game")


def stats(values):
    return percentile(values, 0.50), percentile(values, 0.99), max(values) if values else float("nan")


def main():
    build, json_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.chdir(ROOT)
    window = bool(os.environ.get("DISPLAY"))
    work = tempfile.mkdtemp(prefix="arena-bench-")
    r = Runner(build, work)
    rows = []  # (goal, measured, target, verdict)

    def add(goal, measured, target, ok):
        rows.append((goal, measured, target, "n/a" if ok is None else ("ok" if ok else "MISSED")))

    frame_budget = 16667.0
    try:
        # 1. Headless speed over the match frames only: from each level's
        #    LevelStart to its result, several levels of every kind (easy,
        #    middle and late rows of the table), one decided match per run.
        table = level_rows()
        for k in range(1, 5):
            scene = "Game%d" % k
            goal = "headless match frames, %s (%s)" % (KINDS[k], scene)
            picks = [row for row, name in table if name == scene]
            picks = sorted(set([picks[0], picks[len(picks) // 2], picks[-1]])) if picks else []
            if not scene_exists(scene) or not picks:
                add(goal, "n/a (needs the match scene %s)" % scene, ">= 1000x", None)
                continue
            total_us, total_wall, total_frames, worst = 0.0, 0.0, 0, None
            for row in picks:
                # No trace file: a player's game writes none. The level starts
                # as the run does (its Start calls run in frame 1, which a
                # session pays in its switch frame) and the run ends with the
                # frame of the result (--matches 1).
                ft = r.trace("hl-%d.txt" % row)
                _, _, rc, _ = r.run(["--headless", "--autoplay", "--scene", scene, "--level", str(row),
                                     "--matches", "1", "--seconds", "900", "--frame-times", ft])
                times = read_frame_times(ft)
                if rc != 0 or len(times) < 3 or len(times) >= 900 * 60:
                    continue
                # The main thread's CPU time: on a shared machine the wall
                # clock also counts other programs' turns (printed beside).
                us = [c for c, _ in times[1:]]
                total_wall += sum(w for _, w in times[1:])
                total_us += sum(us)
                total_frames += len(us)
                per = sum(us) / max(1, len(us))
                if worst is None or per > worst[1]:
                    worst = (row, per)
            if not total_frames:
                add(goal, "n/a (no match was decided)", ">= 1000x", None)
                continue
            per = total_us / total_frames
            ratio = frame_budget / per
            add(goal, "%.0fx (CPU %.1f us/frame, wall %.1f; %d frames, rows %s; worst row %d: %.1f us)" %
                (ratio, per, total_wall / total_frames, total_frames, "/".join(str(x) for x in picks), worst[0],
                 worst[1]),
                ">= 1000x", ratio >= 1000)

        # 2. A long headless session: the share of its wall time spent in
        #    the frames that switch scenes.
        goal = "headless 100-match session, wall time in switches"
        first = table[0] if table else None
        if first is None or not scene_exists(first[1]):
            add(goal, "n/a (needs the match scenes)", "< 20%", None)
        else:
            ft, t = r.trace("s100.txt"), r.trace("s100.jsonl")
            _, _, rc, _ = r.run(["--headless", "--autoplay", "--scene", first[1], "--level", "1", "--matches", "100",
                                 "--seconds", "90000", "--frame-times", ft, "--trace", t])
            lines, times = read_all(t), read_frame_times(ft)
            sw = switches(lines)
            total = sum(w for _, w in times) / 1000.0
            in_sw = sum(x[2] for x in sw)
            if rc == 0 and sw and total > 0:
                share = in_sw / total
                add(goal, "%.0f%% (%d switches, %.0f of %.0f ms; worst %.1f ms)" %
                    (100 * share, len(sw), in_sw, total, max(x[2] for x in sw)), "< 20%", share < 0.20)
            else:
                add(goal, "n/a (the run failed)", "< 20%", None)

        # 3. Peak memory of a ten-match headless session.
        goal = "peak RSS, 10-match session (headless)"
        if first is None or not scene_exists(first[1]):
            add(goal, "n/a (needs the match scene %s)" % (first[1] if first else "of row 1"), "<= 150 MB", None)
        else:
            t = r.trace("session.jsonl")
            _, rss, rc, _ = r.run(["--headless", "--autoplay", "--scene", first[1], "--level", "1", "--matches", "10",
                                   "--seconds", "9000", "--trace", t])
            decided = len(match_spans(read_all(t)))
            add(goal, "%.1f MB (%d matches)" % (rss / 1024.0, decided), "<= 150 MB", rc == 0 and rss / 1024.0 <= 150)

        # 4. The window: cold start, a played session from the menu (the
        #    menu, ten levels through the result panels' buttons), and a
        #    match left for the menu with its Home button.
        if not window:
            for goal, target in (("cold start to first frame (xvfb)", "<= 250 ms"),
                                 ("window main-thread CPU, match frames", "p99 <= 0.12"),
                                 ("window main-thread CPU, menu frames", "p99 <= 0.12"),
                                 ("window scene switch, worst", "<= 50 ms"),
                                 ("peak RSS, 10-match session (window)", "<= 150 MB")):
                add(goal, "n/a (needs a display: xvfb-run)", target, None)
        else:
            goal = "cold start to first frame (xvfb)"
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

            # The session: the menu, then ten levels through the result
            # panels' buttons. The game-time cap is far above what ten
            # matches take, so only a session that stalls stops at it (the
            # row then says after how many matches, and why).
            ft, t = r.trace("w-session.txt"), r.trace("w-session.jsonl")
            _, w_rss, w_rc, _ = r.run(["--autoplay", "--scene", "Main", "--matches", "10", "--seconds", "1200",
                                       "--prefs", os.path.join(work, "w-session.sqlite"),
                                       "--frame-times", ft, "--trace", t])
            w_err = r.last_stderr()
            lines, times = read_all(t), read_frame_times(ft, gl=True)
            runs = [(lines, times)]
            decided = len(match_spans(lines))
            # The match left for the menu: a won first level, then Home on the win panel.
            script = os.path.join(work, "home.txt")
            with open(script, "w") as f:
                f.write("at 7 click Hud/Hud/WinPanel/Card/Home\n")
            ft2, t2 = r.trace("w-home.txt"), r.trace("w-home.jsonl")
            r.run(["--autoplay", "--scene", "Game1", "--level", "1", "--script", script,
                   "--seconds", "10", "--frame-times", ft2, "--trace", t2])
            runs.append((read_all(t2), read_frame_times(ft2, gl=True)))
            # Every frame of both runs: (scene it ran in, what it was, cpu, wall, gl).
            # The second run's first frame starts the program inside a match,
            # which a player never sees (a player's start is the menu's, the
            # session's first frame, counted with the menu frames), so that
            # one frame is left out; its warm-up frame is counted.
            frames, sw = [], []
            for n, (run_lines, run_times) in enumerate(runs):
                where = scene_of_frames(run_lines, len(run_times))
                run_sw = switches(run_lines)
                at = {x[3] for x in run_sw}
                for i, ((c, w, g), scene) in enumerate(zip(run_times, where)):
                    if n > 0 and i == 0:
                        continue
                    frames.append((scene, frame_kind(i, i + 1, at), c, w, g))
                # The switch frame's main-thread CPU and the GL part of it
                # (GL calls and the present); the rest of it builds the scene.
                for a, b, ms, frame in run_sw:
                    c, _, g = run_times[frame - 1] if 0 < frame <= len(run_times) else (float("nan"),) * 3
                    sw.append((ms, a, b, c / 1000.0, g / 1000.0))
            for label, pick in (("match", is_match), ("menu", lambda s: bool(s) and not is_match(s))):
                goal = "window main-thread CPU, %s frames, p50/p99/max of 16.7 ms" % label
                mine = [f for f in frames if pick(f[0])]
                if not mine:
                    add(goal, "n/a (the runs failed)", "p99 <= 0.12", None)
                    continue
                cpu, wall = [f[2] for f in mine], [f[3] for f in mine]
                c50, c99, cmax = (x / frame_budget for x in stats(cpu))
                w50, w99, wmax = (x / 1000.0 for x in stats(wall))
                # The frames at and above the p99 one, by what they were.
                top = sorted(mine, key=lambda f: -f[2])[:len(mine) - int(0.99 * len(mine))]
                what = {}
                for f in top:
                    what[f[1]] = what.get(f[1], 0) + 1
                add(goal, "%.3f / %.3f / %.2f (%d frames; wall %.1f / %.1f / %.1f ms; p99 and above: %s)" %
                    (c50, c99, cmax, len(cpu), w50, w99, wmax,
                     ", ".join("%d %s" % (n, k) for k, n in sorted(what.items()))), "p99 <= 0.12", c99 <= 0.12)
            kinds = {}
            for ms, a, b, c, g in sw:
                kind = ("match" if is_match(a) else "menu") + " to " + ("match" if is_match(b) else "menu")
                kinds.setdefault(kind, []).append((ms, a, b, c, g))
            for kind in ("menu to match", "match to match", "match to menu"):
                goal = "window scene switch, %s" % kind
                if kind not in kinds:
                    add(goal, "n/a (none happened)", "<= 50 ms", None)
                    continue
                ms, a, b, c, g = max(kinds[kind])
                add(goal, "%.1f ms worst of %d (%s to %s; main-thread CPU %.1f ms, of it GL %.1f)" %
                    (ms, len(kinds[kind]), a, b, c, g), "<= 50 ms", ms <= 50)
            goal = "peak RSS, 10-match session (window)"
            short = ""
            if decided < 10:
                cause = [l for l in w_err.splitlines() if "--matches" in l]
                short = "; " + (cause[-1].strip() if cause else "the run ended early (exit %d)" % w_rc)
            add(goal, "%.1f MB (%d of 10 matches%s)" % (w_rss / 1024.0, decided, short), "<= 150 MB",
                w_rc == 0 and decided >= 10 and w_rss / 1024.0 <= 150)

        # 5. Physics layer against raw Bullet, prefs writes (from the benchmark programs).
        ratio = bench_counter(json_dir, "physics_bench", "BM_SideBySide", "ratio")
        if ratio is None:
            add("physics step, our layer / raw Bullet", "n/a (physics_bench did not run)", "<= 1.1x", None)
        else:
            lp = bench_counter(json_dir, "physics_bench", "BM_SideBySide", "layer_pairs")
            rp = bench_counter(json_dir, "physics_bench", "BM_SideBySide", "raw_pairs")
            load = "" if lp is None or rp is None else " (touching pairs per step: ours %.2f, raw %.2f)" % (lp, rp)
            same = lp is not None and rp is not None and abs(lp - rp) <= 0.05 * max(lp, rp, 1e-9)
            add("physics step, our layer / raw Bullet", "%.3fx%s" % (ratio, load), "<= 1.1x", ratio <= 1.1 and same)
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
