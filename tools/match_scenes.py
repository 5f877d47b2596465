#!/usr/bin/env python3
"""Writes the four match scenes into assets/scenes/.

    python3 tools/match_scenes.py

Game1.json  turns (PvPRoom) at catching targets
Game2.json  both sides at once (PvPRoom2) at a goal ball, goal zones "PlayerWin" / "AiWin"
Game3.json  turns (PvPRoom3) at rings on the floor
Game4.json  solo (PvPRoom4) at catching targets

Every scene is one room, about 6.4 wide and 16 long: the player stands at
z = 0 with the camera behind it, the rival at z = 13 facing back, the crowd
behind the low side walls and on risers behind the far wall. Target
arrangements sit under TargetGroups (one per side, plus one for the
obstacles), one arrangement per childLevel 1..4. The player's targets are at
the far half, the rival's mirror them at the near half (same distances).

Templates (ball, catching target, rings, goal ball, barrier, character) are
read from assets/prefabs/ and written inline, with their references moved to
the scene path, so a scene file holds everything it shows. Edit here, not in
the JSON files.
"""

import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PREFABS = os.path.join(ROOT, "assets", "prefabs")
OUT = os.path.join(ROOT, "assets", "scenes")

# The throwers' full components and the HUD template arrive with their own
# branches; until they are in the tree the scenes carry what exists.
HAVE_PLAYER = os.path.exists(os.path.join(ROOT, "src", "throwing", "Player.h"))
HAVE_HUD = os.path.exists(os.path.join(PREFABS, "Hud.json")) and os.path.exists(
    os.path.join(ROOT, "src", "platform", "scene", "PrefabInstance.h"))

# ----- geometry of every room ------------------------------------------------

HALF_W = 3.2          # inner half width of the room
FAR_WALL_Z = 15.6     # inner face of the wall behind the rival
NEAR_WALL_Z = -5.0    # wall behind the camera
PLAYER_Z = 0.0
RIVAL_Z = 13.0
HAND_Y = 1.45         # throwing height
SKINS = 10            # one character skin per item of the first shop category


def load_prefab(name):
    with open(os.path.join(PREFABS, name + ".json")) as f:
        return json.load(f)["object"]


def rewrite_refs(node, old_root, new_path):
    """Moves every {"ref": "<old_root>/..."} inside node to new_path/..."""
    if isinstance(node, dict):
        ref = node.get("ref")
        if isinstance(ref, str) and (ref == old_root or ref.startswith(old_root + "/")):
            node["ref"] = new_path + ref[len(old_root):]
        for v in node.values():
            rewrite_refs(v, old_root, new_path)
    elif isinstance(node, list):
        for v in node:
            rewrite_refs(v, old_root, new_path)


def inline(prefab, name, path, pos=None, rot=None, scale=None):
    """A copy of a template as a scene object named name at path."""
    o = copy.deepcopy(load_prefab(prefab))
    old = o["name"]
    o["name"] = name
    rewrite_refs(o, old, path)
    t = o.setdefault("transform", {})
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if not t:
        del o["transform"]
    return o


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def mesh(shape, **kw):
    return comp("MeshFilter", mesh=dict(shape=shape, **kw))


def glow(color, k):
    """The emission colour of a surface that glows with k of its own colour."""
    if isinstance(color, list):
        rgb = color[:3]
    else:
        rgb = [int(color[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
    return [round(c * k, 3) for c in rgb]


def material(color, **kw):
    m = {"color": color, "smoothness": kw.pop("smoothness", 0.2)}
    if "emission" in kw:
        m["emission"] = glow(color, kw.pop("emission"))
    m.update(kw)
    return comp("MeshRenderer", material=m)


def box(name, pos, size, color, tag=None, collider=True, rot=None, **mat):
    comps = [mesh("box", size=size), material(color, **mat)]
    if collider:
        comps.append(comp("BoxCollider", size=size))
    return obj(name, pos, rot=rot, comps=comps, tag=tag)


def set_color(node, mapping):
    """Recolours the template's materials by exact colour."""
    if isinstance(node, dict):
        if node.get("type") == "MeshRenderer":
            m = node["fields"]["material"]
            if m.get("color") in mapping:
                m["color"] = mapping[m["color"]]
        for v in node.values():
            set_color(v, mapping)
    elif isinstance(node, list):
        for v in node:
            set_color(v, mapping)


# ----- characters --------------------------------------------------------------

BASE = {"shirt": "#3d8fd6", "skin": "#f2c4a0", "nose": "#f0ba98", "pants": "#35415e", "hair": "#5a3b28",
        "shoes": "#2b2b33"}

# Skin tones and hair for variety; shirts carry the side's colour family.
TONES = [("#f2c4a0", "#f0ba98"), ("#d9a47c", "#cf9870"), ("#a8734f", "#9c6946"), ("#f5d3b5", "#efc6a3"),
         ("#7c5236", "#704a30")]
HAIRS = ["#5a3b28", "#1f1a17", "#c98a3d", "#8a4b2a", "#2e2a36", "#e0c070"]
PLAYER_SHIRTS = ["#2f86d8", "#1fa3c9", "#3f6fe0", "#23b5a0", "#4a9be8", "#2bb0e6", "#3c7bd1", "#19a6b8",
                 "#5a8ff0", "#2d9fd4"]
RIVAL_SHIRTS = ["#e0483e", "#e8643a", "#d63e5f", "#f07a2e", "#c93a3a", "#e85a5a", "#d9532b", "#cc3f70",
                "#ee6b45", "#d84040"]
CROWD_SHIRTS = ["#f2b134", "#8fce5a", "#b77fe0", "#f28cb1", "#5fc7c0", "#f0e05a", "#9aa3ad", "#ff9f5a",
                "#7fb2f0", "#e87fdc", "#66c28a", "#f06f6f"]
PANTS = ["#35415e", "#3b3b44", "#4c5a74", "#5b4636", "#2f4a3a"]


def coarsen(node, keep):
    """Fewer segments on every mesh below node (keep: the share kept, at least 8)."""
    if isinstance(node, dict):
        if node.get("type") == "MeshFilter" and "segments" in node["fields"].get("mesh", {}):
            m = node["fields"]["mesh"]
            m["segments"] = max(8, int(round(m["segments"] * keep)))
        for v in node.values():
            coarsen(v, keep)
    elif isinstance(node, list):
        for v in node:
            coarsen(v, keep)


def figure(name, path, shirt, tone, hair, pants, controller, detail=1.0, cull=False):
    """One primitive character (feet at the origin, facing +z) with its animator.

    detail below 1 makes its round parts coarser: the crowd stands far from
    the camera, and with a software rasteriser every triangle of the
    two dozen fans counts twice (the shadow map and the picture). cull: the
    animator leaves the pose alone while the figure is not drawn (a fan;
    no game code reads its limbs)."""
    o = copy.deepcopy(load_prefab("Character"))
    o["name"] = name
    rewrite_refs(o, "Character", path)
    if detail < 1.0:
        coarsen(o, detail)
    set_color(o, {BASE["shirt"]: shirt, BASE["skin"]: tone[0], BASE["nose"]: tone[1], BASE["hair"]: hair,
                  BASE["pants"]: pants})
    anim = comp("Animator", controller=controller, cullingMode=1) if cull else comp("Animator", controller=controller)
    o.setdefault("components", []).insert(0, anim)
    return o


def thrower_model(path, shirts, character_enum, seed):
    """The character object of a thrower: one skin per shop item, switched by CharacterObj."""
    skins = []
    for i in range(SKINS):
        tone = TONES[(i + seed) % len(TONES)]
        hair = HAIRS[(i * 2 + seed) % len(HAIRS)]
        skins.append(figure("Skin%d" % i, path + "/Skin%d" % i, shirts[i], tone, hair, PANTS[(i + seed) % len(PANTS)],
                            "Character"))
    return obj("Model", comps=[comp("CharacterObj", character=character_enum,
                                    childArray=[ref(path + "/Skin%d" % i, "Animator") for i in range(SKINS)])],
               children=skins)


# ----- the room ------------------------------------------------------------------


def camera(look):
    return obj("Main Camera", look["camPos"], rot=[look["camPitch"], 0, 0], tag="MainCamera", comps=[
        comp("Camera", backgroundColor=look["sky"][0], clearFlags=1, farClipPlane=200, fieldOfView=look["fov"],
             fogColor=look["sky"][0], fogStart=28, fogEnd=70, nearClipPlane=0.3, skyHorizon=look["sky"][0],
             skyTop=look["sky"][1])])


def light(look):
    return obj("Directional Light", rot=[52, 328, 0], comps=[
        comp("Light", ambientGround=look["ambient"][1], ambientSky=look["ambient"][0], color="#fff1dc",
             intensity=1.0, shadowStrength=0.7, shadows=True)])


def arena(look):
    """Floor, walls (tagged "Wall"), trims, risers and decoration."""
    length = FAR_WALL_Z - NEAR_WALL_Z
    mid_z = (FAR_WALL_Z + NEAR_WALL_Z) / 2
    wall_h = 1.0
    floor_mat = {"texture": "textures/generated/planks.png", "tiling": [2, 7]} if look["planks"] else {}
    parts = [
        obj("Floor", [0, 0, mid_z], comps=[mesh("plane", size=[2 * HALF_W + 0.8, length + 0.8], rings=1),
                                           material(look["floor"], smoothness=0.25, **floor_mat)]),
        # The floor's solid body: balls bounce and roll on it (no tag).
        obj("FloorBody", [0, -0.5, mid_z], comps=[comp("BoxCollider", size=[2 * HALF_W + 0.8, 1, length + 0.8])]),
        obj("Lane", [0, 0.005, 6.5], comps=[mesh("plane", size=[2 * HALF_W - 0.6, 13.4], rings=1),
                                            material(look["lane"], smoothness=0.15, lit=True)]),
        obj("CentreLine", [0, 0.01, 6.5], comps=[mesh("plane", size=[2 * HALF_W - 0.6, 0.08], rings=1),
                                                 material("#ffffff", lit=False)]),
        obj("CentreSpot", [0, 0.011, 6.5], comps=[mesh("cylinder", radius=0.7, height=0.01, segments=40),
                                                  material("#ffffff", lit=False)]),
        box("WallL", [-HALF_W - 0.2, wall_h / 2, mid_z], [0.4, wall_h, length], look["wall"], tag="Wall"),
        box("WallR", [HALF_W + 0.2, wall_h / 2, mid_z], [0.4, wall_h, length], look["wall"], tag="Wall"),
        box("TrimL", [-HALF_W - 0.2, wall_h + 0.05, mid_z], [0.5, 0.1, length], look["trim"], collider=False),
        box("TrimR", [HALF_W + 0.2, wall_h + 0.05, mid_z], [0.5, 0.1, length], look["trim"], collider=False),
        box("WallFar", [0, 0.6, FAR_WALL_Z + 0.2], [2 * HALF_W + 0.8, 1.2, 0.4], look["farWall"], tag="Wall"),
        box("TrimFar", [0, 1.25, FAR_WALL_Z + 0.2], [2 * HALF_W + 0.9, 0.1, 0.5], look["trim"], collider=False),
        box("WallNear", [0, 1.5, NEAR_WALL_Z - 0.2], [2 * HALF_W + 0.8, 3, 0.4], look["wall"], tag="Wall"),
        # Risers of the crowd, outside the walls.
        box("RiserL", [-HALF_W - 1.2, 0.15, mid_z + 3], [1.6, 0.3, length - 6], look["riser"], collider=False),
        box("RiserR", [HALF_W + 1.2, 0.15, mid_z + 3], [1.6, 0.3, length - 6], look["riser"], collider=False),
        box("RiserFar1", [0, 0.2, FAR_WALL_Z + 1.3], [2 * HALF_W + 4, 0.4, 1.6], look["riser"], collider=False),
        box("RiserFar2", [0, 0.6, FAR_WALL_Z + 2.8], [2 * HALF_W + 4, 1.2, 1.4], look["riser"], collider=False),
        box("Backdrop", [0, 3.0, FAR_WALL_Z + 4.0], [2 * HALF_W + 8, 6, 0.4], look["backdrop"], collider=False),
        box("BannerFar", [0, 3.9, FAR_WALL_Z + 3.75], [5.0, 1.0, 0.1], look["banner"], collider=False,
            emission=0.15),
        box("SideL", [-HALF_W - 2.6, 2.0, mid_z], [0.4, 4, length + 8], look["backdrop"], collider=False),
        box("SideR", [HALF_W + 2.6, 2.0, mid_z], [0.4, 4, length + 8], look["backdrop"], collider=False),
    ]
    # Corner posts and lamps make the depth readable.
    for i, z in enumerate([2.0, 6.5, 11.0, FAR_WALL_Z]):
        for side, x in (("L", -HALF_W - 0.2), ("R", HALF_W + 0.2)):
            parts.append(obj("Post%s%d" % (side, i), [x, 0, z], comps=[
                mesh("cylinder", radius=0.12, height=1.5, segments=16, center=[0, 0.75, 0]),
                material(look["trim"])], children=[
                obj("Lamp", [0, 1.6, 0], comps=[mesh("sphere", radius=0.16, segments=16),
                                                 material(look["lamp"], emission=0.8)])]))
    return obj("Arena", children=parts)


def crowd(look, seed):
    """Crowd members: each a StrangerControl with two alternative figures."""
    members = []
    names = ["isCheer", "isClap", "isWave", "isJump"]
    spots = []
    for i, z in enumerate([3.5, 6.0, 8.5, 11.0, 13.5]):
        spots.append(([-HALF_W - 1.0 - 0.5 * (i % 2), 0.3, z], [0, 90, 0]))
        spots.append(([HALF_W + 1.0 + 0.5 * ((i + 1) % 2), 0.3, z + 0.6], [0, 270, 0]))
    for i, x in enumerate([-4.2, -2.6, -1.0, 0.6, 2.2, 3.8]):
        spots.append(([x, 0.4, FAR_WALL_Z + 1.2], [0, 180, 0]))
    for i, x in enumerate([-3.4, -1.8, -0.2, 1.4, 3.0]):
        spots.append(([x, 1.2, FAR_WALL_Z + 2.7], [0, 180, 0]))
    for i, (pos, rot) in enumerate(spots):
        path = "Crowd/Fan%d" % i
        figs = []
        for k in range(2):
            n = (i * 3 + k * 5 + seed) % len(CROWD_SHIRTS)
            figs.append(figure("Look%d" % k, path + "/Look%d" % k, CROWD_SHIRTS[n], TONES[(i + k + seed) % len(TONES)],
                               HAIRS[(i * 3 + k + seed) % len(HAIRS)], PANTS[(i + 2 * k) % len(PANTS)], "Crowd",
                               detail=0.4, cull=True))
        s = 0.9 + 0.1 * ((i * 7 + seed) % 3) / 2
        members.append(obj("Fan%d" % i, pos, rot=rot, scale=[s, s, s], comps=[
            comp("StrangerControl", showIndex=(i + seed) % 2,
                 animatorName=[names[(i + seed) % 4], names[(i + 1 + seed) % 4]])], children=figs))
    return obj("Crowd", children=members)


def player(look):
    fields = dict(parentPos=ref("PlayerBalls", "Transform"), characterObj=ref("Player/Model"),
                  fowardPower=look.get("playerPower", 600))
    if HAVE_PLAYER:
        fields.update(targetObj=ref("PlayerTargets"), ballObj={"prefab": "Ball"}, playerPos=ref("Player/ThrowPos"),
                      gameMode=look["gameMode"], maxPower=look.get("maxPower", 700), maxClamped=2200)
    comps = [comp("Player", **fields)] if HAVE_PLAYER else []
    return obj("Player", [0, 0, PLAYER_Z], comps=comps, children=[
        obj("ThrowPos", [0.35, HAND_Y, 0.55]),
        thrower_model("Player/Model", PLAYER_SHIRTS, 0, 0),
    ])


def rival(look, targets):
    fields = dict(targetObj=ref(targets), parentPos=ref("RivalBalls", "Transform"),
                  characterObj=ref("Rival/Model"), fowardPower=look.get("rivalPower", 800))
    if HAVE_PLAYER:
        fields.update(ballObj={"prefab": "Ball"}, aiPos=ref("Rival/ThrowPos"), targetGroup=ref(targets), offset=90)
    return obj("Rival", [0, 0, RIVAL_Z], rot=[0, 180, 0], comps=[
        comp("Ai", **fields),
        # The player's balls that reach the rival make it flinch.
        comp("CapsuleCollider", isTrigger=True, radius=0.45, height=1.8, center=[0, 0.9, 0]),
    ], children=[
        obj("ThrowPos", [0.35, HAND_Y, 0.55]),
        thrower_model("Rival/Model", RIVAL_SHIRTS, 1, 3),
    ])


def room(kind, look):
    return obj("Room", comps=[comp(
        kind, player=[ref("Player"), ref("Rival")], strangerParent=ref("Crowd"), aiSpeed=look.get("aiSpeed", 1.2),
        ballObj={"prefab": "Ball"}, ballDrag=look["ballDrag"], gravity=-60.0, animName=["isWave", "isCheer"], isStranger=True,
        destoryTime=8.0)])


def audio():
    return obj("AudioManager", comps=[comp("AudioManager", sounds=[
        {"name": "Theme", "clip": "Theme", "volume": 0.5},
        {"name": "BGM", "clip": "BGM", "volume": 0.4, "loop": True},
        {"name": "Ball", "clip": "Ball"},
        {"name": "Perfect", "clip": "Perfect"},
        {"name": "Clap", "clip": "Clap"},
        {"name": "Ding", "clip": "Ding"},
        {"name": "Cheer", "clip": "Cheer"},
        {"name": "Lose", "clip": "Lose"},
        {"name": "Click", "clip": "Click"},
        {"name": "AddScore", "clip": "AddScore", "loop": True},
    ])])


def hud():
    if HAVE_HUD:
        return obj("Hud", comps=[comp("PrefabInstance", prefab={"prefab": "Hud"})])
    return obj("Hud", comps=[comp("GameUi", roomControl=ref("Room"))])


def tuning_panel():
    """The hidden tuning panel (F2, or five taps in the top-left corner)."""
    return obj("DebugDemo", comps=[comp("PrefabInstance", prefab={"prefab": "DebugDemo"})])


def group(name, layouts):
    """A TargetGroup root whose children are the arrangements L1..Ln."""
    children = [obj("L%d" % (i + 1), children=items) for i, items in enumerate(layouts)]
    return obj(name, comps=[comp("TargetGroup", levels=[ref("%s/L%d" % (name, i + 1)) for i in range(len(layouts))])],
               children=children)


# ----- targets and obstacles -------------------------------------------------------


def catch_target(name, path, x, z, color, breathe=False, h=0.9):
    """A catching target on a stand: the hoop tilts toward the thrower."""
    o = inline("TargetCatch", name, path, pos=[x, h, z])
    for i, ch in enumerate(o["children"]):
        if ch["name"] == "Body":
            ch["transform"]["rotation"] = [62, 0, 0]
            set_color(ch, {"#e84a4a": color})
            if breathe:
                # The hoop breathes in height: an upright holder squeezes, the tilted hoop follows.
                pos = ch["transform"].pop("position")
                o["children"][i] = obj("Breath", pos, comps=[comp("TargetSelect", minNum=0.55, time=1.2,
                                                                    randomTime=3)], children=[ch])
    o["children"].append(obj("Stand", [0, -h, 0], comps=[
        mesh("cylinder", radius=0.05, height=h + 0.05, segments=12, center=[0, (h + 0.05) / 2, 0]),
        material("#f7f1e3")]))
    o["children"].append(obj("Foot", [0, -h + 0.03, 0], comps=[
        mesh("cylinder", radius=0.28, height=0.06, segments=20), material("#f7f1e3")]))
    return o


def mirror(x, z):
    """The rival's spot for a player's spot: same distance from its thrower."""
    return -x, RIVAL_Z - z + PLAYER_Z


def barrier(name, path, x, z, half_span, color, time=3.0, size=(1.4, 0.9, 0.3)):
    o = inline("Barrier", name, path, pos=[x, size[1] / 2, z])
    for ch in o["children"]:
        if ch["name"] == "Barrier":
            ch["transform"]["scale"] = list(size)
            set_color(ch, {"#8e44ad": color, "#9b59b6": color})
            for c in ch["components"]:
                if c["type"] == "MeshRenderer":
                    c["fields"]["material"]["color"] = color
                if c["type"] == "BarrierObj":
                    c["fields"]["time"] = time
        elif ch["name"] == "P1":
            ch["transform"]["position"] = [half_span, 0, 0]
        elif ch["name"] == "P2":
            ch["transform"]["position"] = [-half_span, 0, 0]
    return o


def spinner(name, x, z, color, length=2.6):
    """A bar turning about its upright at 100 degrees a second (Rotate)."""
    return obj(name, [x, 0, z], children=[
        obj("Hub", comps=[mesh("cylinder", radius=0.14, height=0.9, segments=16, center=[0, 0.45, 0]),
                          material("#f7f1e3")]),
        obj("Bar", [0, 0.45, 0], comps=[
            mesh("box", size=[length, 0.25, 0.25]), material(color),
            comp("Rigidbody", isKinematic=True, useGravity=False), comp("BoxCollider", size=[length, 0.25, 0.25]),
            comp("Rotate")]),
    ])


def ring_group(name, path, x, z, colors):
    """A ring group lying on the floor: outer 1, middle 2, inner 3 points."""
    o = inline("TargetRings", name, path, pos=[x, 0.0, z])
    for i, ch in enumerate(o["children"]):
        ch.setdefault("transform", {})["position"] = [0, 0.3, 0]
        for ring in ch.get("children", []):
            ring["transform"] = {"position": [0, -0.27, 0]}
            for c in ring["components"]:
                if c["type"] == "MeshRenderer":
                    c["fields"]["material"]["color"] = colors[i]
                    c["fields"]["material"]["emission"] = glow(colors[i], 0.2)
                if c["type"] == "MeshFilter":
                    c["fields"]["mesh"]["tube"] = 0.08
    # A flat disc under the rings so the bullseye reads from far away.
    o["children"].append(obj("Disc", [0, 0.012, 0], comps=[
        mesh("cylinder", radius=1.5, height=0.01, segments=48), material(colors[3], lit=True)]))
    o["children"].append(obj("Spot", [0, 0.02, 0], comps=[
        mesh("cylinder", radius=0.35, height=0.01, segments=32), material(colors[2], lit=False)]))
    return o


GOAL_BALL_MASS = 0.5
GOAL_BALL_DRAG = 0.8


def goal_ball(name, path, x, z):
    o = inline("TargetGoalBall", name, path, pos=[x, 0.62, z])
    for ch in o["children"]:
        if ch["name"] == "GoalBall":
            for c in ch["components"]:
                if c["type"] == "Rigidbody":
                    # Light enough that a thrown ball knocks it toward a goal line.
                    # Held at its height: after a goal it passes through
                    # everything for a while, the floor too, and would fall out
                    # of the room; its drag has all but stopped it by the time
                    # it is home again.
                    c["fields"].update(mass=GOAL_BALL_MASS, drag=GOAL_BALL_DRAG, constraints=4)
                if c["type"] == "MeshRenderer":
                    c["fields"]["material"] = {"color": "#ffd23f", "smoothness": 0.5,
                                                  "emission": glow("#ffd23f", 0.1)}
    return o


# ----- the four kinds ------------------------------------------------------------------

LOOKS = {
    "Game1": dict(floor="#f3d9b1", lane="#f6c28b", wall="#a9dcc9", trim="#f7f1e3", farWall="#f6b9a3",
                  riser="#8aa0b8", backdrop="#dfe9f2", banner="#ff8f5a", lamp="#fff3c4",
                  sky=("#e8f4fb", "#6fb6ea"), ambient=("#a9c3e6", "#7d7166"), planks=True),
    "Game2": dict(floor="#7cc47f", lane="#6bb56f", wall="#f4f7fb", trim="#2f86d8", farWall="#2f86d8",
                  riser="#4f6d8a", backdrop="#d6ecf7", banner="#2f86d8", lamp="#ffffff",
                  sky=("#f0f8ff", "#5aa7e6"), ambient=("#b5d4ee", "#6f8a5a"), planks=False),
    "Game3": dict(floor="#e4d6f5", lane="#d3c0ef", wall="#b79ee8", trim="#fff7e8", farWall="#8f6fd6",
                  riser="#6f5a9a", backdrop="#efe6fb", banner="#ffc93c", lamp="#ffe9a8",
                  sky=("#f5effc", "#9d86e0"), ambient=("#c8bdf0", "#7a6a80"), planks=True),
    "Game4": dict(floor="#f7e0b5", lane="#ffd08a", wall="#ffb38a", trim="#fff7e8", farWall="#ff8a65",
                  riser="#b3835a", backdrop="#fff0dc", banner="#26a69a", lamp="#fff3c4",
                  sky=("#fff4e0", "#ffb74d"), ambient=("#ffe0b2", "#8d6e63"), planks=True),
}
for look in LOOKS.values():
    look.update(camPos=[0, 5.4, -5.6], camPitch=20, fov=62)

# How the throws fly in each kind. Lobs at catching targets (mode Game01,
# little drag: a miss rolls on to a wall and ends the turn); a harder, capped
# lob at the goal ball (Game02); flat pushes that slide to rest in the rings
# (Game03, where the drag length sets the forward push, and a heavy drag stops
# the ball within a ring's reach). The rival's forward push is tuned so its
# throws land around its targets at the kind's drag.
LOOKS["Game1"].update(gameMode=0, ballDrag=0.05, rivalPower=830)
LOOKS["Game2"].update(gameMode=1, ballDrag=0.3, rivalPower=700)
LOOKS["Game3"].update(gameMode=2, ballDrag=4.0, rivalPower=2100, maxPower=1200, playerPower=1100)
LOOKS["Game4"].update(gameMode=0, ballDrag=0.05, rivalPower=830)

PLAYER_HOOP = "#e84a4a"
RIVAL_HOOP = "#ff9f1c"


def catch_layouts(prefix, color, spots, rival_side):
    """Arrangements of catching targets; spots are the player's (x, z), the rival mirrors them."""
    layouts = []
    for li, items in enumerate(spots):
        out = []
        for ti, (x, z, breathe) in enumerate(items):
            if rival_side:
                x, z = mirror(x, z)
            name = "T%d" % (ti + 1)
            out.append(catch_target(name, "%s/L%d/%s" % (prefix, li + 1, name), x, z, color, breathe))
        layouts.append(out)
    return layouts


# Every layout holds at least as many targets as the highest target score the
# level table asks of its kind (a caught target stays gone for the match, so a
# layout with fewer targets than the score could never be won).
GAME1_SPOTS = [
    [(-1.5, 8.0, False), (0.0, 9.6, False), (1.5, 8.0, False), (-1.7, 10.8, False), (1.7, 10.8, False),
     (0.0, 7.0, False)],
    [(-1.8, 7.2, False), (0.6, 8.4, False), (-0.6, 10.2, False), (1.8, 11.0, False), (-1.9, 9.0, False),
     (1.9, 8.2, False)],
    [(-1.2, 9.0, False), (1.2, 9.0, False), (0.0, 10.8, True), (-1.9, 7.4, False), (1.9, 7.4, False),
     (0.0, 7.6, False)],
    [(-1.9, 8.2, True), (1.9, 8.2, True), (-0.9, 10.6, False), (0.9, 10.6, False), (0.0, 8.8, False),
     (0.0, 11.6, True)],
]
GAME4_SPOTS = [
    [(-1.4, 7.6, False), (0.0, 9.4, False), (1.4, 7.6, False), (-1.7, 10.6, False), (1.7, 10.6, False),
     (0.0, 11.6, False)],
    [(-1.9, 8.0, False), (-0.6, 9.6, False), (0.6, 9.6, False), (1.9, 8.0, False), (-1.2, 11.2, False),
     (1.2, 11.2, False)],
    [(-2.0, 7.0, True), (0.0, 8.0, False), (2.0, 7.0, True), (-1.0, 10.4, False), (1.0, 10.4, False),
     (0.0, 11.8, False)],
    [(-1.6, 9.2, False), (0.0, 11.2, True), (1.6, 9.2, False), (0.0, 7.6, False), (-1.9, 11.0, False),
     (1.9, 11.0, False)],
]


def obstacles(name, layouts):
    children = [obj("L%d" % (i + 1), children=items) for i, items in enumerate(layouts)]
    return obj(name, comps=[comp("TargetGroup", levels=[ref("%s/L%d" % (name, i + 1)) for i in range(len(layouts))])],
               children=children)


def scene_game1():
    look = LOOKS["Game1"]
    obst = [
        [],
        [],
        [barrier("Barrier", "Obstacles/L3/Barrier", 0, 6.5, 1.8, "#8f7fd6")],
        [spinner("Spinner", 0, 6.5, "#8f7fd6")],
    ]
    return [
        obj("Standalone", comps=[comp("StandaloneMatch")]),
        camera(look), light(look), arena(look), crowd(look, 0),
        group("PlayerTargets", catch_layouts("PlayerTargets", PLAYER_HOOP, GAME1_SPOTS, False)),
        group("RivalTargets", catch_layouts("RivalTargets", RIVAL_HOOP, GAME1_SPOTS, True)),
        obstacles("Obstacles", obst),
        obj("PlayerBalls"), obj("RivalBalls"),
        player(look), rival(look, "RivalTargets"), room("PvPRoom", look), audio(), hud(), tuning_panel(),
    ]


def scene_game2():
    look = LOOKS["Game2"]
    goals = []
    for i, (x, z) in enumerate([(0, 6.5), (-1.0, 6.8), (1.0, 6.2), (0, 6.5)]):
        goals.append([goal_ball("GoalHome", "Goal/L%d/GoalHome" % (i + 1), x, z)])
    obst = [
        [],
        [barrier("Barrier", "Obstacles/L2/Barrier", 0, 8.4, 1.6, "#ef5350", size=(1.2, 0.7, 0.3))],
        [spinner("SpinnerFar", -1.6, 8.3, "#2f86d8", length=1.4),
         spinner("SpinnerNear", 1.6, 4.7, "#ef5350", length=1.4)],
        [barrier("BarrierNear", "Obstacles/L4/BarrierNear", 0, 4.6, 1.6, "#ef5350", size=(1.2, 0.7, 0.3)),
         barrier("BarrierFar", "Obstacles/L4/BarrierFar", 0, 8.4, 1.6, "#2f86d8", time=2.4, size=(1.2, 0.7, 0.3))],
    ]
    zones = obj("GoalZones", children=[
        # Touching the far zone is a goal for the player, the near one for the rival.
        obj("PlayerWin", [0, 0.2, 9.2], tag="PlayerWin", comps=[
            mesh("box", size=[2 * HALF_W, 0.4, 0.5]), material("#2f86d8", emission=0.2),
            comp("BoxCollider", size=[2 * HALF_W, 0.4, 0.5])]),
        obj("AiWin", [0, 0.2, 3.8], tag="AiWin", comps=[
            mesh("box", size=[2 * HALF_W, 0.4, 0.5]), material("#ef5350", emission=0.2),
            comp("BoxCollider", size=[2 * HALF_W, 0.4, 0.5])]),
        obj("PlayerGoalMark", [0, 0.012, 10.1], comps=[mesh("plane", size=[2 * HALF_W - 0.4, 1.3], rings=1),
                                                       material([0.18, 0.53, 0.85, 0.45], lit=False)]),
    ])
    return [
        obj("Standalone", comps=[comp("StandaloneMatch")]),
        camera(look), light(look), arena(look), crowd(look, 1), zones,
        group("Goal", goals),
        obstacles("Obstacles", obst),
        obj("PlayerBalls"), obj("RivalBalls"),
        player(look) if not HAVE_PLAYER else _retarget(player(look), "Goal"),
        rival(look, "Goal"), room("PvPRoom2", look), audio(), hud(), tuning_panel(),
    ]


def _retarget(p, targets):
    for c in p.get("components", []):
        if c["type"] == "Player":
            c["fields"]["targetObj"] = ref(targets)
    return p


def scene_game3():
    look = LOOKS["Game3"]
    player_colors = ["#3498db", "#f1c40f", "#e74c3c", "#f4f0fb"]
    rival_colors = ["#ff9f1c", "#f1c40f", "#e74c3c", "#fbf2ea"]
    spots = [
        [(0.0, 9.5)],
        [(-1.4, 8.4), (1.4, 10.6)],
        [(0.0, 10.0)],
        [(-1.3, 9.0), (1.3, 9.0)],
    ]

    def rings(prefix, colors, rival_side):
        layouts = []
        for li, items in enumerate(spots):
            out = []
            for gi, (x, z) in enumerate(items):
                if rival_side:
                    x, z = mirror(x, z)
                name = "Rings%d" % (gi + 1)
                out.append(ring_group(name, "%s/L%d/%s" % (prefix, li + 1, name), x, z, colors))
            layouts.append(out)
        return layouts

    obst = [
        [],
        [],
        [barrier("Barrier", "Obstacles/L3/Barrier", 0, 6.5, 1.8, "#ffc93c")],
        [spinner("Spinner", 0, 6.5, "#ffc93c")],
    ]
    return [
        obj("Standalone", comps=[comp("StandaloneMatch")]),
        camera(look), light(look), arena(look), crowd(look, 2),
        group("PlayerTargets", rings("PlayerTargets", player_colors, False)),
        group("RivalTargets", rings("RivalTargets", rival_colors, True)),
        obstacles("Obstacles", obst),
        obj("PlayerBalls"), obj("RivalBalls"),
        player(look), rival(look, "RivalTargets"), room("PvPRoom3", look), audio(), hud(), tuning_panel(),
    ]


def scene_game4():
    look = LOOKS["Game4"]
    obst = [
        [],
        [barrier("Barrier", "Obstacles/L2/Barrier", 0, 6.0, 1.8, "#26a69a")],
        [],
        [spinner("Spinner", 0, 6.0, "#26a69a"),
         barrier("Barrier", "Obstacles/L4/Barrier", 0, 8.0, 1.6, "#26a69a", time=2.5)],
    ]
    return [
        obj("Standalone", comps=[comp("StandaloneMatch")]),
        camera(look), light(look), arena(look), crowd(look, 3),
        group("PlayerTargets", catch_layouts("PlayerTargets", "#26a69a", GAME4_SPOTS, False)),
        # The rival stands at the far end and never gets a turn: its group stays empty.
        obj("RivalTargets"),
        obstacles("Obstacles", obst),
        obj("PlayerBalls"), obj("RivalBalls"),
        player(look), rival(look, "RivalTargets"), room("PvPRoom4", look), audio(), hud(), tuning_panel(),
    ]


def main():
    for name, build in (("Game1", scene_game1), ("Game2", scene_game2), ("Game3", scene_game3),
                        ("Game4", scene_game4)):
        doc = {"name": name, "objects": build()}
        path = os.path.join(OUT, name + ".json")
        with open(path, "w") as f:
            json.dump(doc, f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
