#!/usr/bin/env python3
"""Writes the tuning panel template into assets/prefabs/DebugDemo.json.

    python3 tools/devtools_prefabs.py

DebugDemo        root: its own canvas (drawn above the HUD) and the opener
  SecretCorner   invisible button in the top-left corner: five quick taps open
                 the panel (F2 does too)
  Panel          the panel itself (DebugDemo), hidden before the first frame:
                 five labelled input fields, Save (applies and hides) and
                 Close (hides without saving)

A match scene includes it with
    {"name": "DebugDemo", "components": [{"type": "PrefabInstance",
      "fields": {"prefab": {"prefab": "DebugDemo"}}}]}
Laid out for the 540x960 portrait canvas. Edit here, not in the JSON file.
"""

import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "prefabs", "DebugDemo.json")
ROOT = "DebugDemo"
PANEL = ROOT + "/Panel"
CARD = PANEL + "/Card"

WHITE = "#ffffff"
INK = "#263238"
DIM = "#000000aa"
CARD_BG = "#fffdf7"
FIELD_BG = "#eceff1"
GREEN = "#43a047"
SLATE = "#607d8b"


def rt(amin=(0.5, 0.5), amax=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
        "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def node(name, transform, components=None, children=None):
    o = {"name": name, "transform": transform}
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(color, raycast=False, sprite="builtin:rounded:16"):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
        f["type"] = 1
    return {"type": "Image", "fields": f}


def text(s, size=26, color=INK, align=4, bold=False):
    return {"type": "Text", "fields": {
        "text": s, "fontSize": size, "color": color, "alignment": align,
        "fontStyle": 1 if bold else 0, "raycastTarget": False,
        "horizontalOverflow": 1, "verticalOverflow": 1}}


def field_row(name, caption, y):
    path = CARD + "/" + name
    return node(name, rt(pos=(0, y), size=(420, 64)), None, [
        node("Label", rt((0, 0), (0, 1), (0, 0), (200, 0), (0, 0.5)), [text(caption, 24, INK, 3)]),
        node("Field", rt((1, 0.5), (1, 0.5), (0, 0), (200, 56), (1, 0.5)), [
            image(FIELD_BG, raycast=True),
            {"type": "InputField", "fields": {
                "textComponent": {"ref": path + "/Field/Text", "component": "Text"},
                "placeholder": {"ref": path + "/Field/Placeholder", "component": "Text"},
                "characterLimit": 16}},
        ], [
            node("Text", rt((0, 0), (1, 1), (0, 0), (-20, 0)), [text("", 26, INK, 3)]),
            node("Placeholder", rt((0, 0), (1, 1), (0, 0), (-20, 0)), [text("number", 24, "#90a4ae", 3)]),
        ]),
    ])


def button(name, caption, color, pos, target, component, method):
    return node(name, rt(pos=pos, size=(190, 72)), [
        image(color, raycast=True),
        {"type": "Button", "fields": {
            "onClick": [{"target": {"ref": target, "component": component}, "method": method}]}},
    ], [node("Caption", rt((0, 0), (1, 1), (0, 0), (0, 0)), [text(caption, 28, WHITE, 4, True)])])


ROWS = [
    ("Forward", "Forward push", "playerForwardText"),
    ("Power", "Power scale", "addSpeed"),
    ("Drag", "Ball drag", "ballDragText"),
    ("Gravity", "Gravity y", "gravityText"),
    ("Radius", "Target radius", "targetRadiusText"),
]


def build():
    rows = [field_row(n, c, 170 - 80 * i) for i, (n, c, _) in enumerate(ROWS)]
    demo_fields = {f: {"ref": CARD + "/" + n + "/Field", "component": "InputField"} for n, _, f in ROWS}
    card = node("Card", rt(pos=(0, 0), size=(480, 600)), [image(CARD_BG, raycast=True, sprite="builtin:rounded:24")], [
        node("Title", rt(pos=(0, 250), size=(420, 50)), [text("Tuning", 34, INK, 4, True)]),
        *rows,
        button("Save", "Save", GREEN, (-105, -240), PANEL, "DebugDemo", "ScaveButton"),
        button("Close", "Close", SLATE, (105, -240), ROOT, "DebugDemoToggle", "Close"),
    ])
    panel = node("Panel", rt((0, 0), (1, 1), (0, 0), (0, 0)), [
        # The dim backdrop takes every press, so no throw starts while tuning.
        image(DIM, raycast=True, sprite=None),
        {"type": "DebugDemo", "fields": demo_fields},
    ], [card])
    corner = node("SecretCorner", rt((0, 1), (0, 1), (0, 0), (90, 90), (0, 1)), [
        image("#00000000", raycast=True, sprite=None),
        {"type": "Button", "fields": {
            "transition": 0,
            "onClick": [{"target": {"ref": ROOT, "component": "DebugDemoToggle"}, "method": "CornerTap"}]}},
    ])
    root = node(ROOT, rt((0, 0), (1, 1), (0, 0), (0, 0)), [
        {"type": "Canvas", "fields": {"sortingOrder": 50, "scaleMode": 1,
                                       "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5}},
        {"type": "DebugDemoToggle", "fields": {"panel": {"ref": PANEL}}},
    ], [corner, panel])
    return {"name": ROOT, "object": root}


if __name__ == "__main__":
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(build(), f, indent=1, ensure_ascii=False)
        f.write("\n")
