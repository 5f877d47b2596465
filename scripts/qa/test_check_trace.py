#!/usr/bin/env python3
"""The QA checker against a small hand-made trace (tests/fixtures/qa)."""
import copy
import os
import sqlite3
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_trace  # noqa: E402

FIXTURE = os.path.join(HERE, "..", "..", "tests", "fixtures", "qa", "three_levels.jsonl")


def make_store(path, values):
    """A preference file laid out as the game's store (kind 0 int, 1 float, 2 string)."""
    con = sqlite3.connect(path)
    con.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")
    for k, v in values.items():
        kind = 0 if isinstance(v, int) else 1 if isinstance(v, float) else 2
        con.execute("INSERT INTO prefs VALUES (?, ?, ?)", (k, kind, v))
    con.commit()
    con.close()


class CheckTrace(unittest.TestCase):
    def setUp(self):
        self.trace = check_trace.read_trace(FIXTURE)
        self.known = check_trace.load_known(os.path.join(HERE, "known_logs.txt"))

    def problems(self, trace=None, level=3, levels=3):
        return check_trace.check(self.trace if trace is None else trace, level, levels, self.known)

    def edited(self, fn):
        t = copy.deepcopy(self.trace)
        fn(t)
        return t

    def index(self, t, name):
        return next(i for i, l in enumerate(t) if l.get("name") == name)

    def test_the_hand_made_session_passes(self):
        self.assertEqual(self.problems(), [])

    def test_faults_are_each_reported(self):
        def rename(name, new):
            def fn(t):
                i = self.index(t, name)
                t[i]["name"] = new
                t[i]["values"] = {new: t[i]["values"][name]}
            return fn

        def drop(name):
            return lambda t: t.pop(self.index(t, name))

        def swap(a, b):
            def fn(t):
                i, j = self.index(t, a), self.index(t, b)
                t[i], t[j] = t[j], t[i]
            return fn

        def log(text, level=None):
            line = {"frame": 9, "t": 0.15, "kind": "log", "text": text}
            if level:
                line["level"] = level
            return lambda t: t.append(line)

        def value(name, v):
            def fn(t):
                t[self.index(t, name)]["values"] = {name: v}
            return fn

        cases = [
            ("a PassLevel missing", drop("PassLevel2"), 3, "PassLevel events [1, 3], expected [1, 2, 3]"),
            ("a PassLevel outside the set", rename("PassLevel3", "PassLevel4"), 3, "expected [1, 2, 3]"),
            ("PassLevel events out of order", swap("PassLevel1", "PassLevel2"), 3, "PassLevel events [2, 1"),
            ("a PassLevel with the wrong value", value("PassLevel2", "通过第3关"), 3, "PassLevel2 with values"),
            ("a LevelWin with the wrong value", value("LevelWin", "胜利"), 3, "LevelWin with values"),
            ("a missing-reference line", log("请拖入玩家的位置。"), 3, "unexpected log line: 请拖入玩家的位置。"),
            ("an engine error", log("prefab 'Ball' refers to itself", "error"), 3, "(error): unexpected log line"),
            ("a known line with something after it", log("加分!"), 3, "unexpected log line: 加分!"),
            ("a stored level that disagrees", None, 2, '"level" is 2 in the store after 3 LevelWin'),
            ("no level in the store", None, None, 'no integer "level" in the store after 3 LevelWin'),
        ]
        for what, edit, level, message in cases:
            with self.subTest(what):
                t = self.edited(edit) if edit else None
                found = self.problems(t, level=level)
                self.assertTrue(any(message in p for p in found), f"{message!r} not in {found}")

    def test_fewer_wins_than_levels_asked(self):
        found = self.problems(levels=10)
        self.assertIn("3 LevelWin events, expected at least 10", found)

    def test_a_pass_level_must_follow_a_win(self):
        def fn(t):
            i = self.index(t, "PassLevel2")
            t.insert(i, {"frame": 900, "t": 15.0, "kind": "event", "name": "ShowBanner", "values": {"ShowBanner": "展示banner"}})
        found = self.problems(self.edited(fn))
        self.assertTrue(any("PassLevel2 does not follow a LevelWin" in p for p in found), found)

    def test_a_match_without_a_throw_of_the_player_is_reported(self):
        def drop_throw(n):
            def fn(t):
                i = [k for k, l in enumerate(t) if l.get("kind") == "throw"][n]
                t.pop(i)
            return fn
        found = self.problems(self.edited(drop_throw(1)))
        self.assertTrue(any("no throw in the Game2 match (decided)" in p for p in found), found)
        # The rival's throws do not count for the player.
        def rival(t):
            i = [k for k, l in enumerate(t) if l.get("kind") == "throw"][0]
            t[i]["side"] = "Ai"
        found = self.problems(self.edited(rival))
        self.assertTrue(any("no throw in the Game1 match" in p for p in found), found)

    def test_a_match_left_running_without_a_throw_is_reported_once_it_lasts(self):
        def stuck(seconds):
            def fn(t):
                t.append({"frame": 1600, "t": 26.0, "kind": "scene", "name": "Game4"})
                f = int((26.0 + seconds) * 60)
                t.append({"frame": f, "t": 26.0 + seconds, "kind": "sound", "action": "play", "name": "Theme"})
            return fn
        self.assertEqual(self.problems(self.edited(stuck(10))), [])
        found = self.problems(self.edited(stuck(120)))
        self.assertTrue(any("no throw in the Game4 match (running for 120 s)" in p for p in found), found)

    def test_a_line_cut_by_a_kill_is_ignored_and_a_broken_one_is_not(self):
        with tempfile.TemporaryDirectory() as d:
            cut = os.path.join(d, "cut.jsonl")
            with open(FIXTURE, encoding="utf-8") as f, open(cut, "w", encoding="utf-8") as out:
                out.write(f.read() + '{"frame":1600,"kind":"lo')
            self.assertEqual(len(check_trace.read_trace(cut)), len(self.trace))
            broken = os.path.join(d, "broken.jsonl")
            with open(broken, "w", encoding="utf-8") as out:
                out.write('{"frame":1}\n{"frame":\n{"frame":2}\n')
            with self.assertRaises(ValueError):
                check_trace.read_trace(broken)

    def test_command_line_reads_the_store_and_exits_by_the_outcome(self):
        with tempfile.TemporaryDirectory() as d:
            good, bad = os.path.join(d, "good.sqlite"), os.path.join(d, "bad.sqlite")
            make_store(good, {"level": 3, "goldCount": 150, "IsZhouLockNumber": 0.25})
            make_store(bad, {"level": "3"})
            run = lambda prefs: subprocess.run(
                [sys.executable, os.path.join(HERE, "check_trace.py"), "--trace", FIXTURE, "--prefs", prefs, "--levels", "3"],
                capture_output=True, text=True)
            ok = run(good)
            self.assertEqual(ok.returncode, 0, ok.stdout + ok.stderr)
            self.assertIn("3 levels won, 0 problems", ok.stdout)
            wrong = run(bad)
            self.assertEqual(wrong.returncode, 1, wrong.stdout)
            self.assertIn('no integer "level"', wrong.stdout)
            missing = run(os.path.join(d, "none.sqlite"))
            self.assertEqual(missing.returncode, 2, missing.stdout)


if __name__ == "__main__":
    unittest.main()
