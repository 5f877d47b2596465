#!/usr/bin/env python3
"""Checks the trace and the preference store of an autoplayed session.

    check_trace.py --trace T.jsonl --prefs P.sqlite --levels N [--known FILE]

A session that started from fresh progress and played N levels must show:
  - at least N "LevelWin" events (value "关卡胜利"), and "level" in the store
    equal to their count;
  - the "PassLevel" events exactly for the levels 1, 2, 3, 5, 7, 10, 15, 20, 30
    it reached, in that order, each right after a "LevelWin", with the value
    "通过第<N>关";
  - a throw of the player's side ("throw" lines, side "Player") in every
    match: a match scene ("Game<N>") loaded starts one, and it counts once it
    was decided or ran for NO_THROW_SECONDS of game time;
  - no log line outside the known lines (known_logs.txt, one regex a line),
    engine warnings and errors included.
Prints one line per problem; exit 0 when there is none, 1 otherwise, 2 on
bad arguments or unreadable files.
"""
import argparse
import json
import os
import re
import sqlite3
import sys

PASS_LEVELS = [1, 2, 3, 5, 7, 10, 15, 20, 30]
RESULT_LINES = ("玩家胜利", "Ai胜利", "游戏失败")
# The autoplayer throws within a few seconds of its turn; a match this long
# without one is stuck, decided or not.
NO_THROW_SECONDS = 30.0
KIND_INT = 0


def load_known(path):
    pats = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            pats.append(re.compile(line))
    return pats


def read_trace(path):
    """The trace's lines as dicts; a last line cut short is dropped."""
    lines = []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    parts = text.split("\n")
    whole, tail = parts[:-1], parts[-1]
    for i, raw in enumerate(whole, 1):
        if not raw.strip():
            continue
        try:
            lines.append(json.loads(raw))
        except json.JSONDecodeError as e:
            raise ValueError(f"{path}:{i}: not JSON ({e.msg})")
    if tail.strip():
        try:
            lines.append(json.loads(tail))
        except json.JSONDecodeError:
            pass
    return lines


def stored_int(prefs, key):
    """The integer under key in the game's store, or None."""
    con = sqlite3.connect(f"file:{prefs}?mode=ro", uri=True)
    try:
        row = con.execute("SELECT kind, value FROM prefs WHERE key = ?", (key,)).fetchone()
    finally:
        con.close()
    if row is None or row[0] != KIND_INT:
        return None
    return int(row[1])


def load_thresholds(path):
    """The continent table's levels, in order (the header and "#" lines skipped)."""
    out = []
    with open(path, encoding="utf-8-sig") as f:
        for i, line in enumerate(f):
            line = line.strip()
            if i == 0 or not line or line.startswith("#"):
                continue
            out.append(int(line.split(",")[0]))
    return out


def check(trace, level, levels, known, thresholds=None):
    """Problems found, one string each. level: "level" in the store (or None)."""
    problems = []
    events = [(i, l) for i, l in enumerate(trace) if l.get("kind") == "event"]
    wins = [(i, l) for i, l in events if l.get("name") == "LevelWin"]
    for i, l in wins:
        if l.get("values") != {"LevelWin": "关卡胜利"}:
            problems.append(f"frame {l.get('frame')}: LevelWin with values {l.get('values')}")
    if len(wins) < levels:
        problems.append(f"{len(wins)} LevelWin events, expected at least {levels}")
    # A missing key reads as 0, as the game reads it.
    if level is None and wins:
        problems.append(f'no integer "level" in the store after {len(wins)} LevelWin events')
    elif level is not None and level != len(wins):
        problems.append(f'"level" is {level} in the store after {len(wins)} LevelWin events from fresh progress')

    got = []
    before = None  # the event line before this one
    for _, l in events:
        prev, before = before, l
        name = str(l.get("name", ""))
        if not name.startswith("PassLevel"):
            continue
        digits = name[len("PassLevel"):]
        if not digits.isdigit():
            problems.append(f"frame {l.get('frame')}: unexpected event {name}")
            continue
        n = int(digits)
        got.append(n)
        want = {name: f"通过第{n}关"}
        if l.get("values") != want:
            problems.append(f"frame {l.get('frame')}: {name} with values {l.get('values')}, expected {want}")
        # Right after a LevelWin: the previous event line is one.
        if prev is None or prev.get("name") != "LevelWin":
            problems.append(f"frame {l.get('frame')}: {name} does not follow a LevelWin")
    expected = [n for n in PASS_LEVELS if n <= len(wins)]
    if got != expected:
        problems.append(f"PassLevel events {got}, expected {expected}")

    # Continents: the win from level v completes continent z when v is the
    # z-th threshold; the win writes "ZhouIndex" before it advances "level",
    # so each unlock is seen while "level" still holds that threshold.
    if thresholds is not None:
        level_now = 0
        unlocked = []
        for l in trace:
            # A line with "error" is a write not (yet) in the store.
            if l.get("kind") != "prefs" or "error" in l:
                continue
            if l.get("key") == "level":
                level_now = l.get("value")
            elif l.get("key") == "ZhouIndex":
                unlocked.append((l.get("value"), level_now))
        want = [(z + 2, t) for z, t in enumerate(thresholds) if t < len(wins)]
        if unlocked != want:
            problems.append(f"continents unlocked as (ZhouIndex, level) {unlocked}, expected {want}")

    problems += silent_matches(trace)

    for l in trace:
        if l.get("kind") != "log":
            continue
        text = l.get("text", "")
        if not any(p.fullmatch(text) for p in known):
            lvl = l.get("level")
            where = f"frame {l.get('frame')}" + (f" ({lvl})" if lvl else "")
            problems.append(f"{where}: unexpected log line: {text}")
    return problems


def silent_matches(trace):
    """One problem per match in which the player's side made no throw."""
    problems = []
    matches = []  # [scene, start time, frame, decided, player throws]
    for l in trace:
        kind = l.get("kind")
        if kind == "scene":
            name = str(l.get("name", ""))
            if re.fullmatch(r"Game\d+", name):
                matches.append([name, float(l.get("t", 0)), l.get("frame"), False, 0])
            continue
        if not matches:
            continue
        if kind == "throw" and l.get("side") == "Player":
            matches[-1][4] += 1
        elif kind == "log" and "level" not in l and l.get("text") in RESULT_LINES:
            matches[-1][3] = True
    end = float(trace[-1].get("t", 0)) if trace else 0.0
    for name, start, frame, decided, throws in matches:
        if throws == 0 and (decided or end - start >= NO_THROW_SECONDS):
            how = "decided" if decided else f"running for {end - start:.0f} s"
            problems.append(f"frame {frame}: the player's side made no throw in the {name} match ({how})")
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--trace", required=True)
    ap.add_argument("--prefs", required=True)
    ap.add_argument("--levels", type=int, required=True)
    ap.add_argument("--known", default=os.path.join(here, "known_logs.txt"))
    ap.add_argument("--continents", default=os.path.join(here, "..", "..", "assets", "resources", "ContinentConfig.csv"),
                    help="the continent table (empty: no continent check)")
    a = ap.parse_args(argv)
    try:
        known = load_known(a.known)
        trace = read_trace(a.trace)
        level = stored_int(a.prefs, "level")
    except (OSError, ValueError, sqlite3.Error, re.error) as e:
        print(f"qa: {e}", file=sys.stderr)
        return 2
    thresholds = load_thresholds(a.continents) if a.continents else None
    problems = check(trace, level, a.levels, known, thresholds)
    for p in problems:
        print(f"qa: {p}")
    wins = sum(1 for l in trace if l.get("kind") == "event" and l.get("name") == "LevelWin")
    print(f"qa: {wins} levels won, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
