#!/usr/bin/env python3
"""Writes the menu's scene content: the menu template assets/prefabs/MainMenu.json
(included in assets/scenes/Main.json by two root objects that this script adds
when they are missing, leaving the rest of that file as it is), the whole of
assets/scenes/QualifierMain.json, and the shop card templates
assets/prefabs/ShopCardA.json and ShopCardB.json.

Run from anywhere: python3 tools/scenes/menu_scenes.py
"""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = "textures/generated/menu/"
# The two roots of Main.json that belong to the menu, one line each.
MENU_LINES = [
    '    {"name": "PromoManager", "components": [{"type": "PromoManager"}]}',
    '    {"name": "Menu", "components": [{"type": "PrefabInstance", "fields": {"prefab": {"prefab": "MainMenu"}}}]}',
]
# Paths inside the menu template start at its root.
M = "MainMenu"

CONTINENTS = ["Green Isles", "Golden Dunes", "Ember Coast", "Emerald Bay", "Violet Peaks", "Frost Land"]
RIVALS = ["Max", "Lena", "Kofi", "Yuki", "Omar", "Sofia", "Ivan", "Maya", "Leo", "Aiko", "Nico", "Zara",
          "Finn", "Rosa", "Theo", "Ines"]


# ----- building blocks -------------------------------------------------------

def rt(amin=(0.5, 0.5), amax=None, size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    amax = amax or amin
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
                                                 "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def fill(inset=(0, 0, 0, 0)):
    # left, bottom, right, top insets from the parent's edges.
    l, b, r, t = inset
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                 "sizeDelta": [-(l + r), -(b + t)],
                                                 "anchoredPosition": [(l - r) / 2, (b - t) / 2]}}


def obj(name, transform, components=(), children=(), active=True):
    o = {"name": name, "transform": transform, "components": list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(sprite=None, color="#ffffff", sliced=False, raycast=True, aspect=False):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    if sliced:
        f["type"] = 1
    if aspect:
        f["preserveAspect"] = True
    return {"type": "Image", "fields": f}


def text(t, size=28, color="#ffffff", align=4, bold=True, outline=False, shadow=False, raycast=False, fit=False):
    f = {"text": t, "fontSize": size, "color": color, "alignment": align, "fontStyle": 1 if bold else 0,
         "raycastTarget": raycast, "horizontalOverflow": 1}
    if outline:
        f["outline"] = True
        f["outlineColor"] = "#00000099"
        f["outlineWidth"] = 2.0
    if shadow:
        f["shadow"] = True
    if fit:
        f["resizeTextForBestFit"] = True
        f["resizeTextMaxSize"] = size
        f["resizeTextMinSize"] = 12
        f["horizontalOverflow"] = 0
    return {"type": "Text", "fields": f}


def label(name, t, transform, **kw):
    return obj(name, transform, [text(t, **kw)])


def call(ref, component, method):
    return {"target": {"ref": ref, "component": component}, "method": method}


def button(calls=(), target=None):
    f = {"onClick": list(calls)}
    if target:
        f["targetGraphic"] = {"ref": target, "component": "Image"}
    return {"type": "Button", "fields": f}


def press_anim():
    return [{"type": "EventTrigger"},
            {"type": "ButtonAnimation", "fields": {"isDownAnim": True, "scaleValue": 0.9, "animTime": 0.12}}]


def big_button(path, name, caption, color, calls, transform, icon=None, sub=None, font=34):
    me = path + "/" + name
    kids = []
    if icon:
        kids.append(obj("Icon", rt((0, 0.5), size=(56, 56), pos=(46, 0)), [image(icon, raycast=False, aspect=True)]))
    kids.append(label("Caption", caption, fill((70 if icon else 0, 10 if sub else 0, 0, 0)), size=font, outline=True))
    if sub:
        kids.append(obj("Sub", rt((0.5, 0), size=(260, 30), pos=(35 if icon else 0, 22)), [sub]))
    return obj(name, transform, [image("builtin:rounded:22", color, sliced=True), button(calls, me)] + press_anim(), kids)


def gold_counter(path, name, transform):
    return obj(name, transform, [image("builtin:rounded:22", "#00000055", sliced=True, raycast=False)], [
        obj("Coin", rt((0, 0.5), size=(40, 40), pos=(26, 0)), [image(ART + "coin.png", raycast=False, aspect=True)]),
        obj("Value", fill((50, 0, 12, 0)), [text("0", 28, "#ffe27a", align=3), {"type": "CoinsEvent"}]),
    ])


# ----- the menu --------------------------------------------------------------

# The bottom 50 dp of the screen (75 px of the 960 high canvas) belong to the
# banner ad whenever it shows: nothing the player must press sits there.


def main_page(p):
    me = p + "/MainPage"
    card = me + "/ContinentCard"
    pictures = [obj("Continent%d" % i, fill((14, 14, 14, 14)), [image(ART + "continent_%d.png" % i, raycast=False)],
                    active=(i == 0)) for i in range(6)]
    markers = []
    for i in range(6):
        mp = card + "/Markers/M%d" % i
        markers.append(obj("M%d" % i, rt(size=(40, 40)), [{"type": "ZhouLockImage", "fields": {"child": [
            {"ref": mp + "/Locked"}, {"ref": mp + "/Current"}, {"ref": mp + "/Unlocked"}]}}], [
            obj("Locked", fill(), [image("builtin:circle", "#39415c", raycast=False)], [
                obj("Icon", fill((8, 8, 8, 8)), [image(ART + "lock.png", raycast=False, aspect=True)])]),
            obj("Current", fill(), [image("builtin:circle", "#ffd34d", raycast=False)], [
                label("N", str(i + 1), fill(), size=20, color="#5a3b00")], active=False),
            obj("Unlocked", fill(), [image("builtin:circle", "#43c59e", raycast=False)], [
                label("N", str(i + 1), fill(), size=20)], active=False),
        ]))
    bar = card + "/Bar"
    return obj("MainPage", fill(), [], [
        obj("Background", fill(), [image(None, "#1b2a4e", raycast=False)], [
            obj("GlowTop", rt((0.5, 1), size=(900, 700), pos=(0, -60)), [image("builtin:circle", "#3a5ba022", raycast=False)]),
            obj("GlowLow", rt((0.1, 0), size=(600, 600), pos=(0, 80)), [image("builtin:circle", "#7b5cff18", raycast=False)]),
        ]),
        obj("TopBar", rt((0, 1), (1, 1), size=(0, 90), pos=(0, -45)), [], [
            gold_counter(me + "/TopBar", "Gold", rt((0, 0.5), size=(190, 56), pos=(115, 0))),
            obj("Rank", rt((1, 0.5), size=(200, 56), pos=(-120, 0)), [image("builtin:rounded:22", "#00000055", sliced=True, raycast=False)], [
                obj("Trophy", rt((0, 0.5), size=(42, 42), pos=(28, 0)), [image(ART + "trophy.png", raycast=False, aspect=True)]),
                label("Caption", "RANK", rt((0, 0.5), size=(70, 40), pos=(88, 0)), size=20, color="#c9d4ff", align=3),
                obj("Value", rt((1, 0.5), size=(80, 40), pos=(-48, 0)), [text("0", 30, "#ffffff", align=5)]),
            ]),
        ]),
        label("Title", "ARENA", rt((0.5, 1), size=(500, 70), pos=(0, -122)), size=58, color="#ffd34d", outline=True, shadow=True),
        label("Tagline", "throw duel", rt((0.5, 1), size=(500, 30), pos=(0, -166)), size=24, color="#c9d4ff", bold=False),
        obj("ContinentCard", rt((0.5, 1), size=(480, 390), pos=(0, -385)), [image("builtin:rounded:28", "#2c3f6e", sliced=True, raycast=False)], [
            obj("Pictures", rt((0.5, 1), size=(420, 250), pos=(0, -138)), [image("builtin:rounded:24", "#162241", sliced=True, raycast=False),
                                                                           {"type": "ZhouControl", "fields": {"zhou": [
                                                                               {"ref": card + "/Pictures/Continent%d" % i} for i in range(6)]}}],
                pictures),
            obj("Name", rt((0.5, 0), size=(440, 40), pos=(0, 104)), [text("Green Isles", 30, "#ffffff", outline=True),
                                                                      {"type": "ZhouTextControl", "fields": {"zhouName": CONTINENTS}}]),
            obj("Bar", rt((0.5, 0), size=(330, 26), pos=(-40, 60)), [
                {"type": "Slider", "fields": {"fillRect": {"ref": bar + "/Fill Area/Fill", "component": "RectTransform"},
                                               "interactable": False, "transition": 0}},
                {"type": "ZhouLockImageControl", "fields": {
                    "slider": {"ref": bar, "component": "Slider"}, "text": {"ref": card + "/Percent", "component": "Text"},
                    "zhouImage": [{"ref": card + "/Markers/M%d" % i, "component": "ZhouLockImage"} for i in range(6)]}}], [
                obj("Track", fill(), [image("builtin:rounded:13", "#101a33", sliced=True, raycast=False)]),
                obj("Fill Area", fill((3, 3, 3, 3)), [], [
                    obj("Fill", fill(), [image("builtin:rounded:10", "#43c59e", sliced=True, raycast=False)])]),
            ]),
            label("Percent", "%0", rt((0.5, 0), size=(90, 34), pos=(180, 60)), size=26, color="#ffd34d", align=3),
            obj("Markers", rt((0.5, 0), size=(330, 40), pos=(0, 22)), [{"type": "HorizontalLayoutGroup", "fields": {
                "spacing": 18, "childAlignment": 4, "controlChildSize": False}}], markers),
        ]),
        big_button(me, "PlayButton", "PLAY", "#3bb54a", [call(M + "/Pages", "UiManager", "PlayerButton")],
                   rt((0.5, 0), size=(320, 100), pos=(0, 322))),
        obj("PlayLevel", rt((0.5, 0), size=(320, 30), pos=(0, 251)), [text("LEVEL 1", 24, "#c9d4ff"), {"type": "LevelLabel"}]),
        big_button(me, "QualifierButton", "QUALIFIER", "#7b5cff", [call(M + "/Pages", "UiManager", "IntoQualifierMain")],
                   rt((0.5, 0), size=(290, 68), pos=(100, 194)), icon=ART + "trophy.png"),
        big_button(me, "ShopButton", "SHOP", "#f28c28", [call(M + "/Pages", "UiManager", "IntoShoppingButton")],
                   rt((0.5, 0), size=(290, 68), pos=(100, 118)), icon=ART + "coin.png"),
        promo_tile(me),
        obj("TapHint", rt((0.5, 0), size=(70, 70), pos=(215, 264)), [image("builtin:circle", "#ffffffcc", raycast=False),
            {"type": "CourseUIContorl", "fields": {"pos": [{"ref": me + "/TapHint"}, {"ref": me + "/TapHintEnd"}],
                                                   "time": 1.2, "loopCount": 4, "curve": "easeInOut"}}], [
            label("Text", "TAP", fill(), size=20, color="#1b2a4e")]),
        obj("TapHintEnd", rt((0.5, 0), size=(10, 10), pos=(165, 302)), []),
        # Over the title, not the card: the new continent's map below stays in
        # sight for the whole visit, also at the top of the banner's pulse.
        obj("UnlockBanner", rt((0.5, 1), size=(460, 96), pos=(0, -132)), [{"type": "Animator", "fields": {"controller": "ContinentUnlock"}}], [
            obj("Rays", rt(size=(110, 110)), [image("builtin:circle", "#ffd34d30", raycast=False)]),
            obj("Panel", fill(), [image("builtin:rounded:26", "#ffd34d", sliced=True, raycast=False)], [
                label("Text", "NEW CONTINENT!", fill((0, 36, 0, 0)), size=34, color="#5a3b00"),
                label("Sub", "unlocked", fill((0, 0, 0, 58)), size=22, color="#7a5200", bold=False),
            ]),
        ], active=False),
    ])


def promo_tile(p):
    me = p + "/PromoTile"
    return obj("PromoTile", rt((0, 0), size=(150, 150), pos=(100, 158)), [
        image("builtin:rounded:20", "#ffffff", sliced=True),
        button(target=me),
        {"type": "Animator", "fields": {"controller": "PromoTile"}},
        {"type": "UIAds", "fields": {
            "animator": {"ref": me, "component": "Animator"},
            "iconImage": {"ref": me + "/Icon", "component": "Image"},
            "viceIconImage": {"ref": me + "/ViceIcon", "component": "Image"},
            "defaultSprite": ART + "promo_default.png",
            "ctaText": {"ref": me + "/Cta/Text", "component": "Text"},
            "button": {"ref": me, "component": "Button"}}}], [
        obj("Icon", rt((0.5, 1), size=(100, 100), pos=(0, -58)), [image(ART + "promo_default.png", raycast=False)]),
        obj("ViceIcon", rt((1, 1), size=(48, 48), pos=(-22, -22)), [image(ART + "promo_default.png", raycast=False)]),
        obj("Cta", rt((0.5, 0), size=(120, 34), pos=(0, 22)), [image("builtin:rounded:16", "#3bb54a", sliced=True, raycast=False)], [
            # A long call to action shrinks, wraps and is cut inside the button.
            label("Text", "Play", fill(), size=22, fit=True)]),
        label("Ad", "AD", rt((0, 1), size=(34, 20), pos=(20, -12)), size=14, color="#8890a8"),
    ])


def shop_page(p):
    me = p + "/ShopPage"
    lists = []
    for tab, cat in (("ListA", "A"), ("ListB", "B")):
        lp = me + "/" + tab
        lists.append(obj(tab, rt((0.5, 0), size=(510, 460), pos=(0, 310)), [
            image("builtin:rounded:24", "#223460", sliced=True),
            {"type": "RectMask2D"},
            {"type": "ScrollRect", "fields": {"content": {"ref": lp + "/Content", "component": "RectTransform"},
                                               "viewport": {"ref": lp, "component": "RectTransform"}, "movementType": 2}}], [
            obj("Content", rt((0, 1), (1, 1), size=(0, 0), pos=(0, 0), pivot=(0.5, 1)), [
                {"type": "VerticalLayoutGroup", "fields": {"padding": [8, 8, 8, 8], "spacing": 8}},
                {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}}]),
        ]))
    return obj("ShopPage", fill(), [
        {"type": "StoreManager", "fields": {
            "obj": {"prefab": "ShopCardA"}, "obj2": {"prefab": "ShopCardB"},
            "objParent": {"ref": me + "/ListA/Content"}, "objParent2": {"ref": me + "/ListB/Content"},
            "hintObj": {"ref": me + "/NoGold"},
            "shopPanels": [{"ref": me + "/ListA"}, {"ref": me + "/Tabs/TabA/On"},
                           {"ref": me + "/ListB"}, {"ref": me + "/Tabs/TabB/On"}]}}], [
        obj("Background", fill(), [image(None, "#1b2a4e")]),
        obj("TopBar", rt((0, 1), (1, 1), size=(0, 90), pos=(0, -45)), [], [
            big_button(me + "/TopBar", "Back", "BACK", "#4a5a86", [call(M + "/Pages", "UiManager", "IntoMainMenu")],
                       rt((0, 0.5), size=(130, 60), pos=(80, 0))),
            label("Title", "SHOP", rt((0.5, 0.5), size=(200, 60)), size=44, color="#ffd34d", outline=True),
            gold_counter(me + "/TopBar", "Gold", rt((1, 0.5), size=(170, 56), pos=(-100, 0))),
        ]),
        obj("Preview", rt((0.5, 1), size=(510, 230), pos=(0, -215)), [image("builtin:rounded:28", "#2c3f6e", sliced=True, raycast=False)], [
            obj("Stage", rt((0.5, 0.5), size=(400, 40), pos=(0, -88)), [image("builtin:circle", "#00000040", raycast=False)]),
            obj("Outfit", rt((0.5, 0.5), size=(190, 190), pos=(-80, 10)), [image(ART + "skin_0.png", raycast=False),
                {"type": "ShopPreview", "fields": {"showType": 0, "images": [ART + "skin_%d.png" % i for i in range(10)]}}]),
            obj("Ball", rt((0.5, 0.5), size=(100, 100), pos=(95, -40)), [image(ART + "ball_0.png", raycast=False),
                {"type": "ShopPreview", "fields": {"showType": 1, "images": [ART + "ball_%d.png" % i for i in range(10)]}}]),
            obj("OutfitBonus", rt((0, 1), size=(120, 40), pos=(75, -30)), [image("builtin:rounded:18", "#3bb54a", sliced=True, raycast=False)], [
                obj("Text", fill(), [text("x1", 26), {"type": "CommoditySkinShow", "fields": {"showType": 0}}])]),
            obj("BallBonus", rt((1, 1), size=(120, 40), pos=(-75, -30)), [image("builtin:rounded:18", "#f28c28", sliced=True, raycast=False)], [
                obj("Text", fill(), [text("x1", 26), {"type": "CommoditySkinShow", "fields": {"showType": 1}}])]),
            label("Hint", "tap a picture to try it on", rt((0.5, 0), size=(400, 26), pos=(0, 16)), size=18, color="#c9d4ff", bold=False),
        ]),
        obj("Tabs", rt((0.5, 1), size=(510, 64), pos=(0, -370)), [], [
            tab_button(me + "/Tabs", "TabA", "OUTFITS", "OnSelectShowShop1", rt((0, 0.5), size=(250, 60), pos=(125, 0))),
            tab_button(me + "/Tabs", "TabB", "BALLS", "OnSelectShowShop2", rt((1, 0.5), size=(250, 60), pos=(-125, 0))),
        ]),
    ] + lists + [
        obj("NoGold", rt((0.5, 0.5), size=(380, 120), pos=(0, 40)), [image("builtin:rounded:26", "#e0475b", sliced=True, raycast=False)], [
            obj("Coin", rt((0, 0.5), size=(56, 56), pos=(50, 0)), [image(ART + "coin.png", raycast=False, aspect=True)]),
            label("Text", "Not enough gold!", fill((80, 0, 10, 0)), size=30),
        ], active=False),
    ])


def tab_button(path, name, caption, method, transform):
    me = path + "/" + name
    return obj(name, transform, [image("builtin:rounded:22", "#34497d", sliced=True),
                                 button([call(M + "/Pages/ShopPage", "StoreManager", method)], me)], [
        obj("On", fill(), [image("builtin:rounded:22", "#ffd34d", sliced=True, raycast=False)], active=False),
        label("Caption", caption, fill(), size=28, outline=True),
    ])


def card(cat):
    me = "Card"
    comp = "CommodityConfig" if cat == "A" else "CommodityConfig2"
    pics = [ART + ("skin_%d.png" if cat == "A" else "ball_%d.png") % i for i in range(10)]
    fields = {"commodityImage": {"ref": me + "/Picture", "component": "Image"},
              "buyButton": [{"ref": me + "/Price", "component": "Button"}, {"ref": me + "/Owned", "component": "Button"},
                            {"ref": me + "/Equipped", "component": "Button"}],
              "isUnlockImage": {"ref": me + "/Lock"}, "images": pics,
              "showButton": {"ref": me + "/Picture", "component": "Button"}}
    if cat == "B":
        fields["commodityLockName"] = "CommodityLockB"

    def state_button(name, color, caption, icon=False):
        kids = []
        if icon:
            kids.append(obj("Coin", rt((0, 0.5), size=(34, 34), pos=(26, 0)), [image(ART + "coin.png", raycast=False, aspect=True)]))
        kids.append(label("Text", caption, fill((40 if icon else 0, 0, 0, 0)), size=26, outline=True))
        return obj(name, rt((1, 0.5), size=(160, 62), pos=(-92, 0)),
                   [image("builtin:rounded:20", color, sliced=True), button(target=me + "/" + name)] + press_anim(), kids,
                   active=(name == "Price"))

    return {"name": "ShopCard" + cat, "object": obj(me, rt(size=(494, 104)), [
        image("builtin:rounded:22", "#2f4578", sliced=True, raycast=False), {"type": comp, "fields": fields}], [
        obj("Picture", rt((0, 0.5), size=(90, 90), pos=(56, 0)), [image(pics[0]), button(target=me + "/Picture")]),
        obj("Bonus", rt((0, 0.5), size=(150, 40), pos=(190, 14)), [text("x1", 30, "#ffd34d", align=3), {"type": "CardSkinLabel"}]),
        label("Caption", "reward bonus", rt((0, 0.5), size=(150, 26), pos=(190, -20)), size=18, color="#c9d4ff", align=3, bold=False),
        state_button("Price", "#f2a93b", "0", icon=True),
        state_button("Owned", "#4f8ff7", "Owend"),
        state_button("Equipped", "#3bb54a", "Equiped"),
        obj("Lock", fill(), [image("builtin:rounded:22", "#0b1226cc", sliced=True)], [
            obj("Icon", rt(size=(60, 60)), [image(ART + "lock.png", raycast=False, aspect=True)])], active=False),
    ])}


def menu_template():
    c = M
    menu = c + "/Pages"
    return {"name": M, "object": obj(c, {"type": "RectTransform"}, [{"type": "Canvas"}], [
            obj("Pages", fill(), [
                {"type": "Animator", "fields": {"controller": "MainMenu"}},
                {"type": "UiManager", "fields": {
                    "rankText": {"ref": menu + "/MainPage/TopBar/Rank/Value", "component": "Text"},
                    "uiAds": {"ref": menu + "/MainPage/PromoTile", "component": "UIAds"},
                    "zhouControl": {"ref": menu + "/MainPage/ContinentCard/Bar", "component": "ZhouLockImageControl"},
                    "zhouAnimationObj": {"ref": menu + "/MainPage/UnlockBanner"},
                    "adBackground": {"ref": c + "/AdBackground"},
                    "zhou": {"ref": menu + "/MainPage/ContinentCard/Pictures", "component": "ZhouControl"}}}],
                [main_page(menu), shop_page(menu)]),
            obj("AdBackground", fill(), [image(None, "#000000aa")]),
        ])}


# ----- the qualifier screen --------------------------------------------------

def qualifier_scene():
    c = "Canvas"
    lines = []
    refs = {}
    for n in range(3):
        lp = c + "/Lineup/Line%d" % (n + 1)
        cards = []
        for k in range(3):
            player = (k == 1)
            cp = lp + "/Card%d" % k
            states = [obj("Ahead", fill(), [image("builtin:rounded:20", "#34497d", sliced=True, raycast=False)]),
                      obj("Current", fill(), [image("builtin:rounded:20", "#ffd34d", sliced=True, raycast=False)], active=False),
                      obj("Beaten", fill(), [image("builtin:rounded:20", "#43c59e", sliced=True, raycast=False)], [
                          label("Mark", "WON", rt((0.5, 0), size=(120, 24), pos=(0, 14)), size=18, color="#0d3b2b")], active=False)]
            face = ART + ("skin_%d.png" % ((n * 3 + k) % 10))
            fields = {"stateArray": [{"ref": cp + "/Ahead"}, {"ref": cp + "/Current"}, {"ref": cp + "/Beaten"}],
                      "isPlauer": player, "randomName": RIVALS,
                      "textMeshPros": [] if player else [{"ref": cp + "/Name", "component": "Text"}],
                      "playerText": [{"ref": cp + "/Name", "component": "Text"}] if player else [], "time": 0.25}
            cards.append(obj("Card%d" % k, rt(size=(150, 158)), [{"type": "ImageObj", "fields": fields}], states + [
                obj("Face", rt((0.5, 1), size=(90, 90), pos=(0, -54)), [image(face, raycast=False)]),
                label("Name", "Player" if player else "Rival", rt((0.5, 0), size=(140, 30), pos=(0, 40)), size=22, color="#ffffff", outline=True),
            ]))
            refs.setdefault(n, []).append({"ref": cp, "component": "ImageObj"})
        lines.append(obj("Line%d" % (n + 1), rt((0.5, 1), size=(500, 158), pos=(0, -124 - n * 198)), [
            {"type": "HorizontalLayoutGroup", "fields": {"spacing": 20, "childAlignment": 4, "controlChildSize": False}}], cards))
    stages = [label("Stage%d" % (n + 1), "STAGE %d" % (n + 1), rt((0.5, 1), size=(300, 30), pos=(0, -26 - n * 198)), size=22, color="#c9d4ff")
              for n in range(3)]
    hint_templates = []
    for nm, col in (("Score", "#ffffff"), ("Gold", "#ffd34d"), ("Change", "#ffffff"), ("NoBall", "#ff8080"), ("Level", "#ffffff")):
        hp = c + "/Hints/Hint" + nm
        hint_templates.append(obj("Hint" + nm, rt(size=(300, 60)), [text("", 44, col, outline=True),
            {"type": "HitTextObj", "fields": {"text": {"ref": hp, "component": "Text"}}}], active=False))
    return {"name": "QualifierMain", "objects": [
        {"name": "AudioManager", "components": [{"type": "AudioManager", "fields": {"sounds": [
            {"name": "Click", "clip": "Click"}, {"name": "Ding", "clip": "Ding"}, {"name": "BGM2", "clip": "BGM2", "volume": 0.4, "loop": True}]}}]},
        obj(c, {"type": "RectTransform"}, [{"type": "Canvas"},
            {"type": "QualifierUi", "fields": {"buyButton": {"ref": c + "/Entry/BuyButton"}, "rvButton": {"ref": c + "/Entry/RvButton"},
                                               "hitTextControl": {"ref": c + "/Hints", "component": "HitTextControl"}}}], [
            obj("Background", fill(), [image(None, "#1b2a4e")]),
            obj("TopBar", rt((0, 1), (1, 1), size=(0, 90), pos=(0, -45)), [], [
                big_button(c + "/TopBar", "Back", "BACK", "#4a5a86", [call(c, "QualifierUi", "ReturnMain")], rt((0, 0.5), size=(130, 60), pos=(80, 0))),
                # Back (15..145 px), title, gold pill (375..525 px): room on both sides of the title.
                label("Title", "QUALIFIER", rt((0.5, 0.5), size=(210, 60), pos=(-10, 0)), size=28, color="#ffd34d", outline=True),
                gold_counter(c + "/TopBar", "Gold", rt((1, 0.5), size=(150, 56), pos=(-90, 0))),
            ]),
            label("Rules", "Win 3 matches in a row: +150 gold", rt((0.5, 1), size=(500, 30), pos=(0, -115)), size=22, color="#ffffff", bold=False),
            obj("Lineup", rt((0.5, 1), size=(520, 620), pos=(0, -455)), [image("builtin:rounded:28", "#2c3f6e", sliced=True, raycast=False),
                {"type": "ImageObjControl", "fields": {"Line01": refs[0], "Line02": refs[1], "Line03": refs[2]}}], lines + stages),
            obj("Entry", rt((0.5, 0), size=(400, 100), pos=(0, 140)), [], [
                big_button(c + "/Entry", "BuyButton", "ENTER  50", "#f2a93b", [call(c, "QualifierUi", "BuyButton1")], fill(), icon=ART + "coin.png"),
                big_button(c + "/Entry", "RvButton", "WATCH AD TO ENTER", "#7b5cff", [call(c, "QualifierUi", "BuyButton1")], fill(),
                           font=28),
            ]),
            obj("StartGate", rt((0.5, 0), size=(10, 10), pos=(0, 10)), [{"type": "QualifierStartGate", "fields": {
                "startButton": {"ref": c + "/StartButton"}}}]),
            big_button(c, "StartButton", "START", "#3bb54a", [call(c, "QualifierUi", "StartButton")], rt((0.5, 0), size=(320, 100), pos=(0, 140))),
            obj("Hints", rt((0.5, 0.5), size=(10, 10)), [{"type": "HitTextControl", "fields": {
                "pos": [{"ref": c + "/Hints/From"}, {"ref": c + "/Hints/To"}, {"ref": c + "/Hints/From"}, {"ref": c + "/Hints/To"}],
                "textArray": [{"ref": c + "/Hints/" + h["name"]} for h in hint_templates]}}],
                [obj("From", rt(size=(1, 1), pos=(0, -260))), obj("To", rt(size=(1, 1), pos=(0, -120)))] + hint_templates),
        ]),
    ]}


def write(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    main_path = os.path.join(ROOT, "assets", "scenes", "Main.json")
    with open(main_path) as f:
        text = f.read()
    missing = [line for line in MENU_LINES if line.strip() not in text]
    if missing:
        # Append after the last root, keeping the file's own layout.
        end = text.rindex("\n  ]")
        text = text[:end] + ",\n" + ",\n".join(missing) + text[end:]
        json.loads(text)  # still a valid scene file
        with open(main_path, "w") as f:
            f.write(text)
    write(os.path.join(ROOT, "assets", "prefabs", "MainMenu.json"), menu_template())
    write(os.path.join(ROOT, "assets", "scenes", "QualifierMain.json"), qualifier_scene())
    for cat in ("A", "B"):
        write(os.path.join(ROOT, "assets", "prefabs", "ShopCard%s.json" % cat), card(cat))


if __name__ == "__main__":
    main()
