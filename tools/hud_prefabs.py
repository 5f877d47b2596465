#!/usr/bin/env python3
"""Writes the match HUD templates into assets/prefabs/.

    python3 tools/hud_prefabs.py

Hud.json       the match HUD: score rows, hints, tutorial, win / fail / final /
               qualifier panels with their buttons bound to GameUi, ranking list
HitScore.json  HitGold.json HitTurn.json HitNoBall.json HitLevel.json
               the floating hint texts, one per hint kind
ScoreMarker.json  one score marker (empty and filled look)
RankRow.json   one row of the ranking list

Laid out for the 540x960 portrait canvas. Edit here, not in the JSON files.
"""

import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "prefabs")

# Colours of the game's look: warm, bright, high contrast.
WHITE = "#ffffff"
INK = "#263238"
DIM = "#00000099"
GOLD = "#ffc107"
ORANGE = "#ff8f00"
GREEN = "#43a047"
BLUE = "#1e88e5"
RED = "#e53935"
PURPLE = "#7e57c2"
SLATE = "#455a64"
CARD = "#fffdf7"
SOFT = "#eceff1"
PLAYER = "#29b6f6"
RIVAL = "#ef5350"

# The ranking list's faces, drawn by tools/menuart (avatar_0 is the player's).
AVATARS = ["textures/generated/menu/avatar_%d.png" % i for i in range(8)]


def rt(amin=(0.5, 0.5), amax=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
        "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def node(name, transform=None, components=None, children=None, active=True):
    o = {"name": name, "transform": transform or rt()}
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(color=WHITE, sprite="builtin:rounded:24", sliced=True, raycast=False):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
        if sliced and sprite.startswith("builtin:rounded"):
            f["type"] = 1
    return {"type": "Image", "fields": f}


def text(s, size=32, color=WHITE, bold=True, align=4, outline=False, shadow=True, best=False):
    f = {"text": s, "fontSize": size, "color": color, "fontStyle": 1 if bold else 0,
         "alignment": align, "raycastTarget": False, "horizontalOverflow": 1, "verticalOverflow": 1}
    if outline:
        f.update({"outline": True, "outlineColor": "#00000099", "outlineWidth": 2.5})
    if shadow:
        f.update({"shadow": True, "shadowColor": "#00000055", "shadowDistance": [0, -3]})
    if best:
        f.update({"resizeTextForBestFit": True, "resizeTextMinSize": 12, "resizeTextMaxSize": size,
                  "horizontalOverflow": 0})
    return {"type": "Text", "fields": f}


def label(name, s, pos, size, font=32, color=WHITE, **kw):
    return node(name, rt(pos=pos, size=size), [text(s, font, color, **kw)])


def button(name, caption, method, color, pos, size=(300, 88), font=36, badge=None, active=True, target="Hud"):
    children = [
        # A darker lip under the face reads as a pressable, raised button.
        node("Lip", rt((0, 0), (1, 1), (0, -6), (0, 0)), [image("#00000040", raycast=False)]),
        node("Face", rt((0, 0), (1, 1), (0, 0), (0, 0)), [image(color)]),
        node("Shine", rt((0, 0.5), (1, 1), (0, -4), (-24, -12)), [image("#ffffff33", "builtin:rounded:18")]),
        node("Caption", rt((0, 0), (1, 1), (0, 2), (0, 0)), [text(caption, font, WHITE)]),
    ]
    if badge:
        children.append(node("Badge", rt((1, 1), (1, 1), (-14, -10), (64, 36)),
                             [image(GOLD, "builtin:rounded:18")],
                             [node("Text", rt((0, 0), (1, 1), (0, 0), (0, 0)), [text(badge, 20, INK, shadow=False)])]))
    return node(name, rt(pos=pos, size=size), [
        image("#ffffff00", "builtin:rounded:24", raycast=True),
        {"type": "Button", "fields": {
            "targetGraphic": {"ref": f"PATH/{name}/Face", "component": "Image"},
            "onClick": [{"target": {"ref": target, "component": "GameUi"}, "method": method}]}},
    ], children, active)


def fix_paths(o, path):
    """Button target graphics are written as PATH/...; put the real path in."""
    here = path + "/" + o["name"] if path else o["name"]
    for c in o.get("components", []):
        tg = c.get("fields", {}).get("targetGraphic")
        if tg and tg["ref"].startswith("PATH/"):
            tg["ref"] = path + "/" + tg["ref"][5:]
    for ch in o.get("children", []):
        fix_paths(ch, here)


def card(name, header, header_color, size, children, active=True):
    """A dimmed full screen with a rounded card and a coloured title ribbon.

    Panels are active in the file so that everything in them wakes with the
    scene (the ranking list makes its rows then); GameUi hides them at start.
    """
    w, h = size
    return node(name, rt((0, 0), (1, 1), (0, 0), (0, 0)), [image(DIM, "builtin:white", raycast=True)], [
        node("Card", rt(pos=(0, 0), size=(w, h)), [image(CARD, "builtin:rounded:40")], [
            node("Ribbon", rt((0, 1), (1, 1), (0, -58), (-40, 96)), [image(header_color, "builtin:rounded:32")], [
                node("Title", rt((0, 0), (1, 1), (0, 0), (0, 0)), [text(header, 50, WHITE, outline=True)]),
            ]),
        ] + children),
    ], active)


# ----- the small templates ---------------------------------------------------


def hint(name, size, color, width=400):
    return {"name": name, "object": node(name, rt(size=(width, 90)), [
        text("+1", size, color, outline=True),
        {"type": "HitTextObj", "fields": {"text": {"ref": name, "component": "Text"}, "moveTime": 1.5,
                                          "animationCurve": [[0, 0, 0, 2.2], [1, 1, 0, 0]]}},
    ])}


def score_marker():
    return {"name": "ScoreMarker", "object": node("ScoreMarker", rt(size=(34, 34)), [
        {"type": "ScoreUI", "fields": {"child": [{"ref": "ScoreMarker/Empty"}, {"ref": "ScoreMarker/Full"}]}},
    ], [
        node("Empty", rt((0, 0), (1, 1), (0, 0), (0, 0)), [image("#ffffff55", "builtin:circle")], [
            node("Hole", rt((0, 0), (1, 1), (0, 0), (-10, -10)), [image("#00000055", "builtin:circle")]),
        ]),
        node("Full", rt((0, 0), (1, 1), (0, 0), (0, 0)), [image(GOLD, "builtin:circle")], [
            node("Glint", rt((0.5, 0.5), (0.5, 0.5), (-5, 5), (10, 10)), [image("#ffffffcc", "builtin:circle")]),
        ], active=False),
    ])}


def rank_row(name="RankRow"):
    r = name
    return {"name": name, "object": node(name, rt(size=(440, 64)), [
        image(WHITE, "builtin:rounded:20"),
        {"type": "VectoryText", "fields": {
            "numText": {"ref": f"{r}/Num", "component": "Text"},
            "headImage": {"ref": f"{r}/Head", "component": "Image"},
            "playerName": {"ref": f"{r}/Name", "component": "Text"},
            "scoreText": {"ref": f"{r}/Score", "component": "Text"},
            "activeImage": {"ref": f"{r}/Active", "component": "Image"}}},
    ], [
        node("Active", rt((0, 0), (1, 1), (0, 0), (0, 0)), [image(GOLD, "builtin:rounded:20")], active=False),
        node("Num", rt((0, 0.5), (0, 0.5), (40, 0), (64, 56)), [text("1", 30, INK, shadow=False)]),
        node("Head", rt((0, 0.5), (0, 0.5), (104, 0), (48, 48)), [image(WHITE, AVATARS[0])]),
        # A name too long for its box shrinks (RankNameFit then gives every
        # row the size of the smallest, so the column reads as one).
        node("Name", rt((0, 0.5), (0, 0.5), (140, 0), (195, 36), pivot=(0, 0.5)),
             [text("Player", 28, INK, align=3, shadow=False, best=True)]),
        node("Score", rt((1, 0.5), (1, 0.5), (-20, 0), (110, 56), pivot=(1, 0.5)),
             [text("0", 30, ORANGE, align=5, shadow=False)]),
    ])}


# ----- the HUD -----------------------------------------------------------------


def score_rows():
    def row(name, caption, color, y, label_name, pos_name):
        return node(name, rt((0, 1), (1, 1), (0, y), (-36, 52)), [image("#00000055", "builtin:rounded:26")], [
            node(label_name, rt((0, 0.5), (0, 0.5), (70, 0), (120, 46)), [text(caption, 28, color, outline=True)]),
            node(pos_name, rt((0, 0), (1, 1), (60, 0), (-150, -10)), [
                {"type": "HorizontalLayoutGroup", "fields": {"spacing": 8, "childAlignment": 4,
                                                             "controlChildSize": False}}]),
        ])
    return [row("PlayerRow", "YOU", PLAYER, -58, "PlayerScore", "PlayerScorePos"),
            row("RivalRow", "RIVAL", RIVAL, -118, "AiScore", "AiScorePos")]


def hints():
    pts = [("P0", (0, 40)), ("P1", (0, 230)), ("P2", (0, 170)), ("P3", (0, 300))]
    return node("Hints", rt((0, 0), (1, 1), (0, 0), (0, 0)), [
        {"type": "HitTextControl", "fields": {
            "pos": [{"ref": f"Hud/Hints/{p}", "component": "RectTransform"} for p, _ in pts],
            "textArray": [{"prefab": n} for n in ("HitScore", "HitGold", "HitTurn", "HitNoBall", "HitLevel")]}},
    ], [node(p, rt(pos=xy, size=(10, 10))) for p, xy in pts])


def score_hit():
    # The winning point's flash gives way to "YOU WIN!" (the giver sits on
    # the always shown parent: the flash starts hidden).
    return node("ScoreHit", rt((0, 0), (1, 1), (0, 0), (0, 0)), [
        give_way(["Hud/WinDeco"], ["Hud/ScoreHit/Flash/Text"])], [
        node("From", rt(pos=(0, -60), size=(10, 10))),
        node("To", rt(pos=(0, 120), size=(10, 10))),
        node("Flash", rt(pos=(0, -60), size=(420, 110)), [
            {"type": "HitObj", "fields": {"pos": [{"ref": "Hud/ScoreHit/From", "component": "RectTransform"},
                                                   {"ref": "Hud/ScoreHit/To", "component": "RectTransform"}],
                                          "moveTime": 1.2, "animationCurve": "easeInOut"}},
            # The first showing of a hint object does not fly (its points are read
            # at its first frame), so it also hides itself after a moment.
            {"type": "HitShowObj", "fields": {"time": 1.3}},
        ], [node("Text", rt((0, 0), (1, 1), (0, 0), (0, 0)), [text("GREAT SHOT!", 56, GOLD, outline=True)])],
            active=False),
    ])


# The tutorial card stands just above the player's head (the player's figure
# takes roughly 120..310 px from the bottom of the screen), clear of the
# thrower and below the targets, and drifts up three times like the drag it
# asks for; CourseUIContorl hides it after the third pass.
COURSE_Y = 362
COURSE_DRIFT = 30


# What a player has just earned: while one of these shows, the tutorial card
# hides its face (the card's own move goes on, unseen).
RESULTS = ["Hud/ScoreHit/Flash", "Hud/WinDeco", "Hud/WinPanel", "Hud/FailPanel", "Hud/FinalPanel",
           "Hud/WinQualifierPanel", "Hud/FailQualifierPanel"]


def give_way(watch, hide):
    return {"type": "GiveWay", "fields": {"watch": [{"ref": w} for w in watch], "hide": [{"ref": h} for h in hide]}}


def course(name, line1, line2):
    return node(name, rt((0.5, 0), (0.5, 0), (0, COURSE_Y), (430, 92)), [
        {"type": "CourseUIContorl", "fields": {"pos": [{"ref": f"Hud/{name}"}, {"ref": f"Hud/{name}End"}],
                                               "time": 3, "loopCount": 3, "curve": "easeInOut"}},
        give_way(RESULTS, [f"Hud/{name}/Face"]),
    ], [
        node("Face", rt((0, 0), (1, 1), (0, 0), (0, 0)), [image("#000000aa", "builtin:rounded:28")], [
            node("Arrow", rt(pos=(-168, 0), size=(60, 60)), [image(GOLD, "builtin:circle")], [
                node("Up", rt((0, 0), (1, 1), (0, 2), (0, 0)), [text("^", 44, INK, shadow=False)])]),
            label("Line1", line1, (38, 16), (330, 40), 28, WHITE),
            label("Line2", line2, (38, -20), (330, 30), 19, "#ffe082", bold=False),
        ]),
    ], active=False)


def course_end(name):
    """Where each pass of the tutorial card ends."""
    return node(name + "End", rt((0.5, 0), (0.5, 0), (0, COURSE_Y + COURSE_DRIFT), (10, 10)))


def win_deco():
    return node("WinDeco", rt((0, 0), (1, 1), (0, 0), (0, 0)), [], [
        node("Burst", rt(pos=(0, 120), size=(420, 420)), [image("#ffc10755", "builtin:circle")]),
        node("Star", rt(pos=(0, 120), size=(250, 250)), [image(GOLD, "builtin:circle")], [
            node("Core", rt((0, 0), (1, 1), (0, 0), (-40, -40)), [image("#ffe082", "builtin:circle")])]),
        label("Victory", "YOU WIN!", (0, 120), (500, 120), 78, WHITE, outline=True),
    ], active=False)


def counter(name, caption, x, color):
    return node(name, rt(pos=(x, 0), size=(100, 96)), [image(SOFT, "builtin:rounded:20")], [
        label("Caption", caption, (0, 26), (100, 30), 18, SLATE, bold=True, shadow=False),
        label("Value", "0", (0, -12), (100, 50), 36, color, shadow=False),
    ])


def win_panel():
    ranking = node("Ranking", rt(pos=(0, 118), size=(450, 320)), [
        image("#ffe0b2", "builtin:rounded:24"),
        {"type": "ScrollRect", "fields": {"content": {"ref": "Hud/WinPanel/Card/Ranking/Viewport/Content",
                                                       "component": "RectTransform"},
                                          "viewport": {"ref": "Hud/WinPanel/Card/Ranking/Viewport",
                                                       "component": "RectTransform"},
                                          "horizontal": False, "vertical": True, "movementType": 2,
                                          "verticalScrollbar": {"ref": "Hud/WinPanel/Card/Ranking/Scrollbar",
                                                                "component": "Scrollbar"}}},
        {"type": "VectoryScrollRect", "fields": {
            "child": {"prefab": "RankRow"},
            "parent": {"ref": "Hud/WinPanel/Card/Ranking/Viewport/Content", "component": "RectTransform"},
            "spriteArray": AVATARS,
            "childCount": 100,
            "playerAnimationObj": {"ref": "Hud/WinPanel/Card/Glow/Flying"},
            "topPos": {"ref": "Hud/WinPanel/Card/FlyTop", "component": "RectTransform"},
            "downPos": {"ref": "Hud/WinPanel/Card/FlyDown", "component": "RectTransform"},
            "animationImage": {"ref": "Hud/WinPanel/Card/Glow"},
            "scrollbar": {"ref": "Hud/WinPanel/Card/Ranking/Scrollbar", "component": "Scrollbar"},
            "delatTime": 2, "moveSpeed": 0.5}},
    ], [
        node("Viewport", rt((0, 0), (1, 1), (-8, 0), (-36, -16)), [{"type": "RectMask2D"}], [
            node("Content", rt((0, 1), (1, 1), (0, 0), (0, 0), pivot=(0.5, 1)), [
                {"type": "VerticalLayoutGroup", "fields": {"spacing": 6, "padding": [4, 4, 4, 4],
                                                           "controlChildSize": True}},
                {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}}]),
        ]),
        node("Scrollbar", rt((1, 0), (1, 1), (-12, 0), (12, -20)), [
            image("#00000022", "builtin:rounded:6"),
            {"type": "Scrollbar", "fields": {"direction": 2,
                                             "handleRect": {"ref": "Hud/WinPanel/Card/Ranking/Scrollbar/Handle",
                                                            "component": "RectTransform"}}}], [
            node("Handle", rt((0, 0), (1, 1), (0, 0), (0, 0)), [image(ORANGE, "builtin:rounded:6")])]),
    ])
    flying_row = rank_row("Flying")["object"]
    flying_row["transform"] = rt(pos=(0, -80), size=(440, 64))
    fix_rank_refs(flying_row, "Hud/WinPanel/Card/Glow/Flying")
    counters = node("Counters", rt(pos=(0, -118), size=(440, 96)), [], [
        counter("Basic", "BASE", -165, INK), counter("Skin", "x SKIN", -55, BLUE),
        counter("Ball", "x BALL", 55, PURPLE), counter("Total", "GOLD", 165, ORANGE),
    ])
    return card("WinPanel", "VICTORY!", ORANGE, (500, 860), [
        node("FlyTop", rt(pos=(0, 118), size=(10, 10))),
        node("FlyDown", rt(pos=(0, -118), size=(10, 10))),
        label("RankTitle", "WORLD RANKING", (0, 302), (440, 36), 26, SLATE, shadow=False),
        ranking,
        # Shown while the player's copy row flies and pulses; the row goes with it.
        node("Glow", rt((0, 0), (1, 1), (0, 0), (0, 0)), [], [flying_row], active=False),
        counters,
        {"name": "ScoreAdd", "transform": rt(size=(10, 10)), "components": [
            {"type": "ScoreAddAnimator", "fields": {
                "counterLabels": [{"ref": f"Hud/WinPanel/Card/Counters/{n}/Value", "component": "Text"}
                                  for n in ("Basic", "Skin", "Ball", "Total")],
                "changeCount": 10, "spaceTime": 0.1}}]},
        button("Double", "x2 GOLD", "OnClickShowRv2", BLUE, (0, -240), (340, 88), badge="AD"),
        # A winner can go back to the menu (and the shop) without losing first.
        button("Home", "HOME", "ReturnMain", SLATE, (-128, -348), (124, 92), 28),
        button("Next", "NEXT", "NextScene", GREEN, (66, -348), (248, 92), 42),
    ])


def fix_rank_refs(o, root):
    for c in o.get("components", []):
        if c["type"] == "VectoryText":
            for k, v in c["fields"].items():
                v["ref"] = root + "/" + v["ref"].split("/", 1)[1]


def fail_panel():
    # The medium rectangle ad takes the lower 40% of the screen while this
    # panel is open, so the card sits between the score rows and the ad.
    panel = card("FailPanel", "YOU LOST", RED, (480, 420), [
        node("Clock", rt(pos=(-140, 28), size=(124, 124)), [image(RED, "builtin:circle")], [
            node("Inner", rt((0, 0), (1, 1), (0, 0), (-20, -20)), [image(WHITE, "builtin:circle")]),
            node("Count", rt((0, 0), (1, 1), (0, 0), (0, 0)), [text("5", 64, RED, shadow=False)]),
        ]),
        label("Ask", "Watch a video\nto keep playing!", (70, 28), (290, 100), 28, INK, shadow=False),
        button("Revive", "REVIVE", "OnClickShowRv", BLUE, (0, -86), (340, 84), 40, badge="AD"),
        button("Restart", "RESTART", "RestartScene", SLATE, (0, -168), (230, 56), 26),
    ])
    panel["children"][0]["transform"] = rt(pos=(0, 112), size=(480, 420))
    ribbon = panel["children"][0]["children"][0]
    ribbon["transform"] = rt((0, 1), (1, 1), (0, -50), (-36, 80))
    ribbon["children"][0]["components"][0]["fields"]["fontSize"] = 44
    return panel


def above_the_ad(panel, height=400):
    """Moves a result card between the score rows and the medium rectangle,
    which stays on screen from the loss until a revive or a scene change."""
    c = panel["children"][0]
    c["transform"] = rt(pos=(0, 112), size=(480, height))
    ribbon = c["children"][0]
    ribbon["transform"] = rt((0, 1), (1, 1), (0, -50), (-36, 80))
    ribbon["children"][0]["components"][0]["fields"]["fontSize"] = 44
    return panel


def final_panel():
    return above_the_ad(card("FinalPanel", "GAME OVER", SLATE, (480, 400), [
        label("Line", "So close! Try again?", (0, 62), (420, 50), 32, INK, shadow=False),
        button("Retry", "TRY AGAIN", "RestartScene", GREEN, (0, -40), (340, 84), 40),
        button("Home", "HOME", "ReturnMain", BLUE, (0, -136), (230, 60), 28),
    ]))


def qualifier_panels():
    win = card("WinQualifierPanel", "QUALIFIER", PURPLE, (470, 480), [
        label("Line", "Match won!\nOn to the next round.", (0, 90), (420, 100), 32, INK, shadow=False),
        button("Continue", "CONTINUE", "NextQualifierButton", GREEN, (0, -100), (340, 96), 40),
    ])
    # The card sits low: gold hints fly up from just above the centre
    # (points P0 -> P1), so the run's "+150" passes over the dimmed room
    # above the card, not over its title.
    win["children"][0]["transform"] = rt(pos=(0, -190), size=(470, 480))
    fail = above_the_ad(card("FailQualifierPanel", "RUN OVER", PURPLE, (480, 400), [
        label("Line", "The qualifier run ended.\nBetter luck next time!", (0, 48), (420, 90), 28, INK,
              shadow=False),
        button("Back", "BACK", "NextQualifierButton", BLUE, (0, -100), (300, 84), 36),
    ]))
    return [win, fail]


def hud():
    root = node("Hud", rt(), [
        {"type": "Canvas", "fields": {"sortingOrder": 10, "scaleMode": 1, "referenceResolution": [540, 960],
                                      "matchWidthOrHeight": 0.5}},
    # Later children draw on top: the tutorial cards under the feedback a
    # player earns (score flash, win burst), the result panels over the
    # match, and the floating hints over everything, so a bonus that flies
    # over a panel ("+150" on the qualifier card) is seen.
    ], score_rows() + [
        course("Course", "Drag up to throw!", "Let go to shoot at the targets"),
        course("Course2", "Watch the moving wall!", "Time your throw to get past it"),
        course_end("Course"),
        course_end("Course2"),
        score_hit(),
        win_deco(),
        win_panel(),
        fail_panel(),
        final_panel(),
    ] + qualifier_panels() + [hints()])
    fix_paths(root, "")
    # GameUi sits on the root and names every part.
    p = "Hud/"
    root["components"].append({"type": "GameUi", "fields": {
        "winPanel": {"ref": p + "WinPanel"},
        "winQualifierPanel": {"ref": p + "WinQualifierPanel"},
        "nextButton": {"ref": p + "WinPanel/Card/Next"},
        "failPanel": {"ref": p + "FailPanel"},
        "failQualifierPanel": {"ref": p + "FailQualifierPanel"},
        "restartButton": {"ref": p + "FailPanel/Card/Restart"},
        "failQualifierButtion": {"ref": p + "FailQualifierPanel/Card/Back"},
        "Rv2Buttion": {"ref": p + "WinPanel/Card/Double"},
        "finallyPanel": {"ref": p + "FinalPanel"},
        "spaceTime": 1.0,
        "textObj": {"ref": p + "FailPanel/Card/Clock/Count", "component": "Text"},
        "textNum": 5,
        "winObj": [{"ref": p + "WinDeco"}],
        "vectoryScroll": {"ref": p + "WinPanel/Card/Ranking", "component": "VectoryScrollRect"},
        "playerScore": {"ref": p + "PlayerRow/PlayerScore", "component": "Text"},
        "aiScore": {"ref": p + "RivalRow/AiScore", "component": "Text"},
        "hitObj": {"ref": p + "ScoreHit/Flash"},
        "scoreAddAnimator": {"ref": p + "WinPanel/Card/ScoreAdd", "component": "ScoreAddAnimator"},
        "hitTextControl": {"ref": p + "Hints", "component": "HitTextControl"},
        "CourseObj": {"ref": p + "Course"},
        "CourseObj2": {"ref": p + "Course2"},
        "basicScore": 5,
        "playerScorePos": {"ref": p + "PlayerRow/PlayerScorePos", "component": "RectTransform"},
        "aiScorePos": {"ref": p + "RivalRow/AiScorePos", "component": "RectTransform"},
        "aiRow": {"ref": p + "RivalRow"},
        "scoreObj": {"prefab": "ScoreMarker"},
    }})
    # The qualifier card's line fits the run (the bonus win says it is
    # complete); kept on the root, which is shown from the start.
    root["components"].append({"type": "QualifierWinLine", "fields": {
        "text": {"ref": p + "WinQualifierPanel/Card/Line", "component": "Text"}}})
    root["components"].append({"type": "RankNameFit", "fields": {
        "list": {"ref": p + "WinPanel/Card/Ranking", "component": "VectoryScrollRect"}, "maxSize": 28, "minSize": 12}})
    return {"name": "Hud", "object": root}


def main():
    os.makedirs(OUT, exist_ok=True)
    files = [hint("HitScore", 64, GOLD), hint("HitGold", 56, "#ffd54f"), hint("HitTurn", 52, WHITE, 480),
             hint("HitNoBall", 44, "#ff8a80", 480), hint("HitLevel", 60, WHITE, 480),
             score_marker(), rank_row(), hud()]
    for f in files:
        with open(os.path.join(OUT, f["name"] + ".json"), "w", encoding="utf-8") as out:
            json.dump(f, out, ensure_ascii=False, indent=1)
            out.write("\n")
        print("wrote", f["name"] + ".json")


if __name__ == "__main__":
    main()
