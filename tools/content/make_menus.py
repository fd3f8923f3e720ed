#!/usr/bin/env python3
"""Writes the menu screens' scene files: scene 0 "Main Menu", scene 1 "Level Selection", the 3D
backdrop they share (the monster hero posed before a city skyline), and the settings screen's
template "SettingsPanel" (placed in the main menu here and in the gameplay scene's pause dialog).

Buttons stay clear of the banner rectangles (docs/architecture.md, "Banner-safe layout").

    tools/content/make_menus.py [--help]

The files are data; this script is how they are made, so that a layout change is one edit here
rather than hundreds of hand-edited lines. Run it from anywhere; it writes into assets/.
"""

import json
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

CLICK = {"asset": "audio/button_click.json"}
GREEN = "#3fae4a"
ORANGE = "#f08c1e"
DARK = "#15202bd8"
PANEL = "#1d2a36f0"
WHITE = "#ffffff"
GOLD = "#ffd23c"


# [Widgets] a rect plus its graphic, with anchors in canvas units (1280 x 720 reference).

def rect(anchor_min, anchor_max=None, pivot=(0.5, 0.5), position=(0, 0), size=(0, 0)):
    return {"type": "UiRect", "anchor_min": list(anchor_min), "anchor_max": list(anchor_max or anchor_min),
            "pivot": list(pivot), "position": list(position), "size": list(size)}


def label(name, text, anchor=(0.5, 0.5), size=(400, 60), position=(0, 0), font=32, color=WHITE, bold=False,
          align="middle_center", wrap=False, stretch=False, obj_id=None):
    r = rect((0, 0), (1, 1), size=(0, 0)) if stretch else rect(anchor, position=position, size=size)
    o = {"name": name, "components": [r, {"type": "Label", "text": text, "font_size": font, "color": color,
                                          "bold": bold, "alignment": align, "wrap": wrap,
                                          "raycast_target": False}]}
    if obj_id:
        o["id"] = obj_id
    return o


def panel(name, anchor, size, position=(0, 0), color=PANEL, radius=18, children=None, obj_id=None, active=True,
          anchor_max=None, pivot=(0.5, 0.5)):
    o = {"name": name, "components": [rect(anchor, anchor_max, pivot, position, size),
                                      {"type": "Panel", "color": color, "corner_radius": radius}],
         "children": children or []}
    if obj_id:
        o["id"] = obj_id
    if not active:
        o["active"] = False
    return o


def button(name, caption, target, method, anchor, size, position=(0, 0), color=GREEN, font=34, obj_id=None,
           children_before=None, interactable=True, radius=22):
    """A button: a rounded panel that calls `method` on `target` when tapped, with a caption.
    Children given in `children_before` come first (a level button's lock mark must be child 0)."""
    o = {"name": name,
         "components": [rect(anchor, position=position, size=size),
                        {"type": "Panel", "color": color, "corner_radius": radius},
                        {"type": "Button", "interactable": interactable, "click_sound": None,
                         "pressed_color": "#c8c8c8", "disabled_color": "#8a8a8a",
                         "bindings": [{"target": {"ref": target}, "method": method}]}],
         "children": (children_before or []) + [label("Caption", caption, font=font, bold=True, stretch=True)]}
    if obj_id:
        o["id"] = obj_id
    return o


def canvas(children):
    return {"name": "Canvas", "components": [{"type": "Canvas", "reference_resolution": [1280, 720],
                                             "match_width_or_height": 1.0}],
            "children": children}


# [Backdrop] the city skyline and the hero, in 3D.

def box(name, position, size, color, pattern=None, rotation=(0, 0, 0), pattern_color="#f4d58a",
        pattern_scale=(3.0, 3.2), children=None):
    mr = {"type": "MeshRenderer", "shape": "box", "color": color, "size": list(size)}
    if pattern:
        mr.update({"pattern": pattern, "pattern_color": pattern_color, "pattern_scale": list(pattern_scale)})
    o = {"name": name, "transform": {"position": list(position), "rotation": list(rotation)}, "components": [mr]}
    if children:
        o["children"] = children
    return o


def part(name, position, shape, color, size, offset=(0, 0, 0), children=None):
    return {"name": name, "transform": {"position": list(position)},
            "components": [{"type": "MeshRenderer", "shape": shape, "color": color, "size": list(size),
                            "offset": list(offset)}],
            "children": children or []}


def hero_figure(position, heading, pose):
    """The monster hero as named parts, posed with fixed joint rotations."""
    skin, dark, eyes = "#5fae5b", "#3b6e3a", "#f7e94a"
    arm = lambda side, x: part(side + "Arm", (x, 1.75, 0), "capsule", skin, (0.75, 0.9, 0.75), (0, -0.85, 0), [
        part(side + "Fist", (0, -1.8, 0), "sphere", dark, (0.95, 0.95, 0.95))])
    leg = lambda side, x: part(side + "Leg", (x, -0.3, 0), "capsule", dark, (0.85, 0.7, 0.85), (0, -1.05, 0), [
        part(side + "Foot", (0, -2.05, 0.2), "box", "#2b4f2a", (0.8, 0.35, 1.2))])
    spine = part("Spine", (0, 0.4, 0), "box", skin, (2.3, 2.0, 1.35), (0, 1.0, 0), [
        part("Chest", (0, 1.3, 0.5), "box", "#6cbf66", (1.9, 1.0, 0.5)),
        part("Head", (0, 2.05, 0.05), "sphere", skin, (1.15, 1.25, 1.15), (0, 0.55, 0.05), [
            part("Eyes", (0, 0.7, 0.52), "box", eyes, (0.75, 0.16, 0.1)),
            part("Jaw", (0, 0.2, 0.45), "box", dark, (0.8, 0.3, 0.3))]),
        arm("Left", -1.45), arm("Right", 1.45)])
    hips = part("Hips", (0, 2.7, 0), "box", dark, (1.8, 0.85, 1.1), children=[spine, leg("Left", -0.55),
                                                                              leg("Right", 0.55)])
    return {"name": "MenuHero", "transform": {"position": list(position), "rotation": [0, heading, 0],
                                              "scale": [1.6, 1.6, 1.6]},
            "components": [{"type": "Model"},
                           {"type": "FixedPose", "joints": [{"joint": j, "rotation": list(r)} for j, r in pose]}],
            "children": [hips]}


def backdrop(camera_position, camera_rotation, hero_position, hero_heading, pose, seed):
    rng = random.Random(seed)
    objects = [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": list(camera_position), "rotation": list(camera_rotation)},
         "components": [{"type": "Camera", "field_of_view": 50, "far_clip": 700,
                         "sky_top": "#3f7fd8", "sky_horizon": "#f5c58c", "fog_start": 120}]},
        {"name": "Sun", "transform": {"rotation": [38, -35, 0]},
         "components": [{"type": "DirectionalLight", "intensity": 1.1, "shadow_distance": 90}]},
        box("Ground", (0, -0.05, 60), (600, 0.1, 600), "#6f8a5e"),
        box("Avenue", (0, 0.0, 60), (16, 0.06, 600), "#45484d", pattern="road", pattern_color="#f2f0e6",
            pattern_scale=(4, 0.22)),
        box("Sidewalk Left", (-10, 0.05, 60), (4, 0.12, 600), "#b9b6ad"),
        box("Sidewalk Right", (10, 0.05, 60), (4, 0.12, 600), "#b9b6ad"),
    ]
    colours = ["#d9c7a7", "#c98b6b", "#9fb3c8", "#e0d7c3", "#b5a1c9", "#8fa6a0", "#d4a373", "#a3b18a"]
    # Rows of towers on both sides of the avenue and a far skyline behind the hero.
    n = 0
    for side in (-1, 1):
        z = 8.0
        while z < 230:
            w, d, h = rng.uniform(10, 16), rng.uniform(10, 16), rng.uniform(18, 60)
            x = side * (14 + w / 2 + rng.uniform(0, 4))
            objects.append(box(f"Tower {n}", (x, h / 2, z + d / 2), (w, h, d), rng.choice(colours),
                               pattern="windows",
                               children=[box("Roof", (0, h / 2 + 0.4, 0), (w * 0.85, 0.8, d * 0.85), "#6d6f72")]))
            n += 1
            z += d + rng.uniform(2, 6)
    for i in range(14):
        w, h = rng.uniform(14, 24), rng.uniform(40, 110)
        x = -120 + i * 18 + rng.uniform(-4, 4)
        objects.append(box(f"Skyline {i}", (x, h / 2, 260 + rng.uniform(0, 40)), (w, h, 18), rng.choice(colours),
                           pattern="windows"))
    objects.append(hero_figure(hero_position, hero_heading, pose))
    return objects


HERO_POSE = [("RightArm", (-150, 0, 20)), ("LeftArm", (-150, 0, -20)), ("Spine", (-6, 0, 0)),
             ("LeftLeg", (0, 0, -12)), ("RightLeg", (0, 0, 12)), ("Head", (-10, 0, 0))]
SELECT_POSE = [("RightArm", (-80, 0, 0)), ("LeftArm", (20, 0, -25)), ("LeftLeg", (-25, 0, 0)),
               ("RightLeg", (20, 0, 0)), ("Spine", (8, -10, 0))]

POLICY_TEXT = (
    "Monster Hero keeps a few numbers on this device, in its own preference store: how many levels "
    "you have opened, whether you have rated the game, your coins, and whether you accepted this "
    "notice. They never leave the device, and deleting the game deletes them.\n\n"
    "The game shows ads from two ad networks. To choose and count ads, those networks may use your "
    "device's advertising identifier and send it, with basic device information, to their servers. "
    "You can reset that identifier or limit ad tracking in your phone's settings.\n\n"
    "The game has no account and asks for no name, contacts, location or photos.\n\n"
    "What is stored: the open-level count (\"Tank1\", \"LevelOpen\"), a marker that a level was "
    "played (\"InventoryStoredToLoad\"), whether you rated the game (\"RateSeen\", \"Rated\"), "
    "your coins (\"Cash\", \"mm\") and your consent to this notice (\"Add\").\n\n"
    "Questions about this policy: use the \"Read online\" button below for the full policy and "
    "the studio's contact address.")


# [Settings] the settings screen, a template placed in the main menu and the pause dialog.

# The actions shown and rebound: (caption, place in the "keys" and "pad" settings).
BINDINGS = [("Move forward", "Vertical/positive"), ("Move back", "Vertical/negative"),
            ("Move left", "Horizontal/negative"), ("Move right", "Horizontal/positive"),
            ("Sprint", "Sprint"), ("Jump", "Jump"), ("Crouch", "Crouch"), ("Kick", "kick"),
            ("Ground punch", "GroundPunch"), ("Slam", "GroundPunch1"), ("Stomp", "GroundPunch2"),
            ("Fly up", "Up"), ("Fly down", "Down")]


def settings_panel():
    """The box is 800 x 600 canvas units, 60 left of the centre: at 16:9 it ends at x 980, where
    the bottom-right banner begins, and below y 670, where the top banners begin."""
    def small_button(name, caption, method, arg, x, y, w, h, color="#2e86c1", font=24, caption_id=None):
        o = button(name, caption, "settingsmenu", method, (0, 0), (w, h), (x + w / 2, y), color, font, radius=10)
        o["components"][2]["bindings"][0]["arg"] = arg
        o["components"][2]["click_sound"] = CLICK
        if caption_id:
            o["children"][-1]["id"] = caption_id
        return o

    def left(text, x, y, w, font=24, color=WHITE, obj_id=None, bold=False, name=None):
        return label(name or text.replace(" ", ""), text, anchor=(0, 0), size=(w, 40), position=(x + w / 2, y), font=font,
                     color=color, align="middle_left", obj_id=obj_id, bold=bold)

    box = []
    box.append(left("SETTINGS", 20, 548, 370, font=44, color=GOLD, bold=True))
    # Left column: volumes and look sensitivity, each with - and + for keyboard and pad.
    rows = [("Master", "master", "SetMaster", 0.0, 1.0), ("Music", "music", "SetMusic", 0.0, 1.0),
            ("Effects", "effects", "SetEffects", 0.0, 1.0), ("Look", "look", "SetLook", 0.25, 3.0)]
    for i, (caption, key, method, lo, hi) in enumerate(rows):
        y = 480 - i * 62
        box.append(left(caption, 20, y, 100))
        box.append(left("100%", 118, y, 66, font=20, color="#9fb3c8", obj_id=key + "value", name=caption + "Value"))
        box.append(small_button(caption + "Down", "-", "StepDown", key, 186, y, 44, 44, font=30))
        box.append({"name": caption + "Slider", "id": key + "slider",
                    "components": [rect((0, 0), position=(236 + 92 / 2 + 0.0, y), size=(92, 40)),
                                   {"type": "Slider", "color": "#2a3642", "fill_color": GREEN,
                                    "min_value": lo, "max_value": hi, "value": 1.0,
                                    "target": {"ref": "settingsmenu"}, "method": method}]})
        box.append(small_button(caption + "Up", "+", "StepUp", key, 334, y, 44, 44, font=30))
    for i, (caption, method, value_id) in enumerate([("Fullscreen", "ToggleFullscreen", "fullscreenvalue"),
                                                    ("Vsync", "ToggleVsync", "vsyncvalue")]):
        y = 222 - i * 62
        box.append(left(caption, 20, y, 160))
        box.append(small_button(caption + "Switch", "OFF", method, None, 186, y, 192, 48, GREEN, 26, value_id))
    # Right column: the bindings, tap one and press the new key or pad button.
    box.append(left("CONTROLS", 410, 540, 130, font=22, color=GOLD, bold=True))
    box.append(left("KEY", 548, 540, 110, font=20, color=GOLD, bold=True))
    box.append(left("PAD", 666, 540, 110, font=20, color=GOLD, bold=True))
    box.append(left("Tap a binding to change it", 410, 508, 370, font=18, color="#9fb3c8", obj_id="settingshint"))
    binding_rows = []
    for i, (caption, action) in enumerate(BINDINGS):
        y = 474 - i * 24.5
        row_id = "binding%d" % i
        binding_rows.append({"ref": row_id})
        box.append({"name": "Binding " + caption, "id": row_id, "components": [rect((0, 0), (1, 1))],
                    "children": [left(caption, 410, y, 136, font=18),
                                 dict(small_button("Key", "none", "RebindKey", action, 548, y, 112, 22, "#34495e",
                                                   16), name="Key"),
                                 dict(small_button("Pad", "none", "RebindPad", action, 666, y, 112, 22, "#34495e",
                                                   16), name="Pad")]})
    # Difficulty, between the switches and RESTORE DEFAULTS: the chosen one carries a gold bar.
    difficulty = []
    difficulty.append(left("Difficulty", 20, 114, 110, font=22))
    for k, (caption, method) in enumerate((("EASY", "ChooseEasy"), ("NORMAL", "ChooseNormal"),
                                           ("HARD", "ChooseHard"))):
        b = small_button(caption.capitalize(), caption, method, None, 132 + k * 84, 114, 80, 38, "#34495e", 18)
        b["components"][2]["bindings"][0]["target"] = {"ref": "difficultyrow"}
        del b["components"][2]["bindings"][0]["arg"]
        b["children"].append(panel("Mark", (0.5, 0), (60, 4), position=(0, 4), color=GOLD, radius=2,
                                   obj_id="difficulty" + caption.lower()))
        difficulty.append(b)
    box.append({"name": "Difficulty", "id": "difficultyrow",
                "components": [rect((0, 0), (1, 1)),
                               {"type": "DifficultyChoice", "easyMark": {"ref": "difficultyeasy"},
                                "normalMark": {"ref": "difficultynormal"}, "hardMark": {"ref": "difficultyhard"}}],
                "children": difficulty})
    box.append(small_button("RestoreDefaults", "RESTORE DEFAULTS", "RestoreDefaults", None, 20, 60, 360, 64,
                            ORANGE, 26))
    box.append(small_button("CloseSettings", "CLOSE", "Close", None, 410, 60, 370, 64, GREEN, 30))
    screen = panel("Panel", (0, 0), (0, 0), anchor_max=(1, 1), color="#000000b0", radius=0, obj_id="settingspanel",
                   active=False, children=[panel("Box", (0.5, 0.5), (800, 600), position=(-60, 0), color=PANEL,
                                                 children=box)])
    menu = {"type": "SettingsMenu", "panel": {"ref": "settingspanel"},
            "masterSlider": {"ref": "masterslider"}, "musicSlider": {"ref": "musicslider"},
            "effectsSlider": {"ref": "effectsslider"}, "lookSlider": {"ref": "lookslider"},
            "masterValue": {"ref": "mastervalue"}, "musicValue": {"ref": "musicvalue"},
            "effectsValue": {"ref": "effectsvalue"}, "lookValue": {"ref": "lookvalue"},
            "fullscreenValue": {"ref": "fullscreenvalue"}, "vsyncValue": {"ref": "vsyncvalue"},
            "bindingRows": binding_rows, "hint": {"ref": "settingshint"}}
    # Its own canvas, drawn over the menu's. Placed before the menu's objects in a scene, its
    # update runs first, so the back key that closes it is not also the menu's.
    root = {"name": "Settings", "id": "settingsmenu",
            "components": [{"type": "Canvas", "reference_resolution": [1280, 720], "match_width_or_height": 1.0,
                            "sort_order": 20}, rect((0, 0), (1, 1)), menu], "children": [screen]}
    return {"comment": "Made by tools/content/make_menus.py; edit that script, not this file.",
            "objects": [root]}


def main_menu():
    menu = {"name": "Menu", "id": "menu",
            "components": [{"type": "AudioSource", "play_on_awake": False},
                           {"type": "MainMenu", "dialogexit": {"ref": "dialogexit"}, "play": {"ref": "play"},
                            "Privicy_penal": {"ref": "privacy"}, "feedback": {"ref": "rate"},
                            "exitbt": {"ref": "exit"}, "buttonSound": CLICK},
                           {"type": "privacypolicy", "scrollview": {"ref": "policy"},
                            "privacyButton": {"ref": "policybutton"}}]}
    # The title keeps below the top banners' 50 points (up to 58 canvas units on the widest
    # screens, where the banner scales like the HUD and the menu with the height).
    title = panel("Title", (0.5, 1), (760, 150), position=(0, -120), color="#00000000", children=[
        label("Shadow", "MONSTER HERO", size=(760, 110), position=(5, -5), font=96, color="#00000090", bold=True),
        label("Name", "MONSTER HERO", size=(760, 110), font=96, color=GOLD, bold=True),
        label("Subtitle", "SMASH THE CITY", size=(760, 40), position=(0, -70), font=30, color=WHITE, bold=True)])
    # The column stays between the bottom-right banner and the top-right one at every aspect up
    # to 20:9, where the banners (scaled like the HUD) reach y 280 and 664 of the menu's 720: the
    # exit dialog's banner must not cover CONTINUE or MORE GAMES, nor the play banner PLAY.
    column_x, top, step = -220, 622, 60
    buttons = [
        button("PlayButton", "PLAY", "menu", "Play", (1, 0), (320, 76), (column_x, top), GREEN, 42, "play"),
        button("ContinueButton", "CONTINUE", "menu", "Continue", (1, 0), (320, 56), (column_x, top - step - 12),
               "#2e86c1", 28),
        button("MoreGamesButton", "MORE GAMES", "menu", "MoreGames", (1, 0), (320, 56),
               (column_x, top - 2 * step - 12), "#7d5ba6", 28),
        button("SettingsButton", "SETTINGS", "settingsmenu", "Open", (1, 0), (320, 56),
               (column_x, top - 3 * step - 12), "#16a085", 28),
        button("RateButton", "RATE US", "menu", "FeedBack", (1, 0), (320, 56), (column_x, top - 4 * step - 12),
               ORANGE, 28, "rate"),
        button("ExitButton", "EXIT", "menu", "Exit", (1, 0), (320, 56), (column_x, top - 5 * step - 12),
               "#c0392b", 28, "exit"),
    ]
    privacy = panel("PrivacyPanel", (0.5, 0.5), (720, 380), position=(-40, -40), color=PANEL, obj_id="privacy",
                    children=[
        label("Heading", "YOUR PRIVACY", anchor=(0.5, 1), size=(700, 60), position=(0, -50), font=40, bold=True,
              color=GOLD),
        label("Summary", "Monster Hero stores your progress on this device and shows ads. Its ad networks "
              "may use your device's advertising identifier. Please read our privacy policy and accept to play.",
              anchor=(0.5, 0.5), size=(640, 150), position=(0, 25), font=26, wrap=True),
        button("PolicyButton", "PRIVACY POLICY", "menu", "OnPrivacyButtonClicked", (0.5, 0), (300, 70),
               (-170, 70), "#2e86c1", 26, "policybutton"),
        button("AcceptButton", "ACCEPT", "menu", "PrivciyAccept", (0.5, 0), (300, 70), (170, 70), GREEN, 30)])
    policy = panel("PolicyView", (0.5, 0.5), (900, 620), color="#101820f8", obj_id="policy", active=False,
                   children=[
                       label("Heading", "PRIVACY POLICY", anchor=(0.5, 1), size=(800, 60), position=(0, -45),
                             font=38, bold=True, color=GOLD),
                       # The policy text scrolls inside its viewport (drag it with a finger or the mouse).
                       {"name": "Scroll", "components": [rect((0.5, 0.5), size=(820, 380), position=(0, 10)),
                                                         {"type": "ScrollView", "content": {"ref": "policytext"}}],
                        "children": [{"name": "Text", "id": "policytext",
                                      "components": [rect((0.5, 1), pivot=(0.5, 1), size=(800, 720)),
                                                     {"type": "Label", "text": POLICY_TEXT, "font_size": 27,
                                                      "wrap": True, "alignment": "upper_left",
                                                      "raycast_target": False}]}]},
                       label("Hint", "Drag the text to scroll", anchor=(0.5, 0), size=(400, 30), position=(0, 118),
                             font=20, color="#9fb3c8"),
                       button("Online", "READ ONLINE", "menu", "Privciy", (0.5, 0), (300, 64), (-170, 55),
                              "#2e86c1", 26),
                       button("Close", "CLOSE", "menu", "OnExitButtonClicked", (0.5, 0), (300, 64), (170, 55),
                              GREEN, 28)])
    exit_dialog = panel("ExitDialog", (0.5, 0.5), (640, 320), color=PANEL, obj_id="dialogexit", active=False,
                        children=[
                            label("Question", "Do you really want to leave the city?", anchor=(0.5, 1),
                                  size=(580, 120), position=(0, -90), font=34, bold=True, wrap=True),
                            button("YesButton", "YES", "menu", "ButtonYes", (0.5, 0), (240, 80), (-140, 75),
                                   "#c0392b", 36),
                            button("NoButton", "NO", "menu", "ButtonNo", (0.5, 0), (240, 80), (140, 75), GREEN,
                                   36)])
    # The first PLAY of a new game asks for a difficulty; each button chooses, then plays.
    choices = []
    for k, (caption, method, color, line) in enumerate((
            ("EASY", "ChooseEasy", GREEN, "Half damage to you, health regrows"),
            ("NORMAL", "ChooseNormal", "#2e86c1", "The city as it is"),
            ("HARD", "ChooseHard", "#c0392b", "Enemies hit harder and fire faster"))):
        x = -220 + k * 220
        b = button(caption.capitalize(), caption, "difficultypanel", method, (0.5, 0.5), (200, 80), (x, 10), color,
                   32)
        b["components"][2]["bindings"].append({"target": {"ref": "menu"}, "method": "Play"})
        choices.append(b)
        choices.append(label(caption.capitalize() + "Note", line, anchor=(0.5, 0.5), size=(200, 60),
                             position=(x, -70), font=18, wrap=True, color="#9fb3c8"))
    difficulty_panel = panel("DifficultyPanel", (0.5, 0.5), (700, 330), position=(-40, -20), color=PANEL,
                             obj_id="difficultypanel", active=False, children=[
                                 label("Heading", "CHOOSE DIFFICULTY", anchor=(0.5, 1), size=(660, 60),
                                       position=(0, -50), font=40, bold=True, color=GOLD),
                                 label("Later", "You can change it on the SETTINGS screen", anchor=(0.5, 0),
                                       size=(660, 30), position=(0, 30), font=18, color="#9fb3c8")] + choices)
    difficulty_panel["components"].append({"type": "DifficultyChoice", "panel": {"ref": "difficultypanel"}})
    menu["components"][1]["difficultyPanel"] = {"ref": "difficultypanel"}
    objects = backdrop((0, 8, -34), (4, 0, 0), (-7.5, 0, -8), 165, HERO_POSE, seed=7)
    objects += [{"template": "SettingsPanel", "name": "Settings", "id": "settingsmenu"},
                menu, {"name": "Ads", "components": [{"type": "AdScript"}]},
                canvas([title] + buttons + [privacy, policy, exit_dialog, difficulty_panel])]
    return {"comment": "Made by tools/content/make_menus.py; edit that script, not this file.",
            "objects": objects}


# What each level button leads to, by level index: the district the level starts in (its name,
# ground and what stands there) and the opposition of its wave, drawn as the button's picture.
LEVEL_PICTURES = [
    ("PLAZA", "#a39e95", "towers", 0, 2),
    ("SUBURB", "#6f9a5a", "houses", 1, 2),
    ("PARK", "#5f8f4a", "trees", 2, 2),
    ("PORT", "#55585c", "containers", 2, 2),
    ("HIGHWAY", "#45484d", "overpass", 2, 3),
    ("RAIL YARD", "#6b6157", "rails", 2, 3),
    ("DOWNTOWN", "#8f8a82", "skyscrapers", 2, 3),
]
BUTTON_LEVELS = [0, 1, 2, 3, 4, 5, 6, 5]  # button 8 plays level index 5 again


def shape(name, position, size, color, radius=0, children=None):
    """A flat piece of a level picture: a panel centred at `position` from the picture's centre."""
    return panel(name, (0.5, 0.5), size, position=position, color=color, radius=radius, children=children)


def district_shapes(kind):
    if kind in ("towers", "skyscrapers"):
        tall = 0.85 if kind == "towers" else 1.05
        out = []
        for k, (x, w, h, c) in enumerate(((-44, 26, 56, "#c98b6b"), (-14, 30, 78, "#9fb3c8"), (18, 24, 64, "#d9c7a7"),
                                          (45, 26, 88, "#b5a1c9"))):
            h = min(h * tall, 92)
            out.append(shape(f"Tower{k}", (x, -22 + h / 2), (w, h), c, children=[
                shape("Windows", (0, 4), (w - 10, h - 18), "#f7e7a155")]))
        return out
    if kind == "houses":
        out = []
        for k, (x, c) in enumerate(((-40, "#e8d8b8"), (0, "#d9a67e"), (40, "#c9d6df"))):
            out.append(shape(f"House{k}", (x, -8), (32, 28), c))
            out.append(shape(f"Roof{k}", (x, 10), (38, 10), "#8a4b3b", radius=3))
        return out
    if kind == "trees":
        out = []
        for k, x in enumerate((-46, -16, 16, 46)):
            out.append(shape(f"Trunk{k}", (x, -12), (6, 20), "#6b4f3a"))
            out.append(shape(f"Crown{k}", (x, 6), (30, 30), "#3f7f3a", radius=15))
        return out
    if kind == "containers":
        out = []
        for k, (x, y, c) in enumerate(((-40, -14, "#c0392b"), (-6, -14, "#2e86c1"), (28, -14, "#d35400"),
                                       (-24, 2, "#16a085"), (10, 2, "#c0392b"))):
            out.append(shape(f"Box{k}", (x, y), (32, 15), c, radius=2))
        out.append(shape("CraneMast", (52, 10), (6, 64), "#f1c40f"))
        out.append(shape("CraneJib", (34, 40), (44, 5), "#f1c40f"))
        return out
    if kind == "overpass":
        return [shape("Deck", (0, 6), (138, 10), "#7a7d82"),
                shape("PillarL", (-34, -10), (8, 24), "#6a6d72"), shape("PillarR", (34, -10), (8, 24), "#6a6d72"),
                shape("Lane", (0, -20), (120, 3), "#f2f0e6")]
    if kind == "rails":
        out = [shape("RailA", (0, -16), (138, 3), "#2b2b29"), shape("RailB", (0, -6), (138, 3), "#2b2b29")]
        for k, (x, c) in enumerate(((-38, "#8e44ad"), (0, "#2e86c1"), (38, "#c0392b"))):
            out.append(shape(f"Wagon{k}", (x, 4), (34, 16), c, radius=3))
        return out
    return []


def opposition_icons(tanks, helis):
    """Small icons along the picture's foot: a tank for each tank, a helicopter for each one."""
    icons = []
    total = tanks + helis
    for k in range(total):
        x = (k - (total - 1) / 2) * 30
        if k < tanks:
            icons.append(shape(f"Tank{k}", (x, -52), (24, 11), "#5b6b3a", radius=3, children=[
                shape("Turret", (-2, 8), (12, 7), "#6e7f45", radius=2), shape("Gun", (9, 8), (12, 3), "#3f4a27")]))
        else:
            icons.append(shape(f"Helicopter{k}", (x, -50), (20, 10), "#3d4a5c", radius=5, children=[
                shape("Rotor", (0, 8), (28, 2), "#26292e"), shape("Tail", (-13, 1), (10, 3), "#3d4a5c")]))
    return icons


def level_picture(i, position):
    """The picture behind level button i (0-7): the district its level starts in and its opposition."""
    name, ground, kind, tanks, helis = LEVEL_PICTURES[BUTTON_LEVELS[i]]
    frame = ORANGE if i < 7 else "#8e44ad"
    inner = [shape("Sky", (0, 20), (138, 98), "#6f8fb0"),
             shape("Ground", (0, -44), (138, 42), ground)] + district_shapes(kind) + [
        shape("Foot", (0, -52), (138, 26), "#00000066")] + opposition_icons(tanks, helis) + [
        # Top left: the lock's padlock takes the top right corner.
        label("District", name, anchor=(0, 1), size=(96, 22), position=(57, -14), font=15, bold=True,
              color="#ffffff", align="middle_left")]
    return panel(f"Level{i + 1}Picture", (0.5, 0.5), (150, 150), position=position, color=frame, radius=22,
                 children=[panel("Frame", (0.5, 0.5), (138, 138), color="#24303c", radius=16, children=inner)])


def level_selection():
    sel = {"name": "Selection", "id": "selection",
           "components": [{"type": "AudioSource", "play_on_awake": False},
                          {"type": "MissionOneSelection", "loading": {"ref": "loading"}, "buttonSound": CLICK,
                           "levelsContent": [{"ref": f"level{i}"} for i in range(1, 9)]}]}
    grid = []
    for i in range(8):
        col, row = i % 4, i // 4
        # The lock mark: a padlock badge in the corner and a caption under the number.
        lock = panel("Lock", (0.5, 0.5), (150, 150), color="#00000070", radius=22, children=[
            panel("Shackle", (1, 1), (26, 26), position=(-34, -26), color="#00000000", radius=13, children=[
                panel("Ring", (0.5, 0.5), (26, 26), color="#e8e8e8", radius=13),
                panel("Hole", (0.5, 0.5), (14, 16), position=(0, 2), color="#5a3a1a", radius=7)]),
            panel("Body", (1, 1), (38, 28), position=(-34, -46), color="#e8e8e8", radius=6),
            label("Mark", "LOCKED", font=22, bold=True, color="#e8e8e8", size=(150, 30), anchor=(0.5, 0),
                  position=(0, 22))])
        at = (-255 + col * 170, 60 - row * 170)
        # The button itself is see-through: its picture, drawn first, shows what the level holds,
        # and the lock mark still shades it while the level is closed.
        grid.append(level_picture(i, at))
        level_button = button(f"Level{i + 1}", str(i + 1), "selection", f"OnBtnLevel{i + 1}", (0.5, 0.5),
                              (150, 150), at, "#00000000", 64, f"level{i + 1}", children_before=[lock],
                              interactable=False)
        # Under the number: the best result's stars at the chosen difficulty (a lit face each).
        medals = [panel(f"Medal{m}", (0.5, 0.5), (22, 22), position=((m - 1) * 28, 0), color="#00000080",
                        radius=11, children=[panel("Lit", (0.5, 0.5), (22, 22), color=GOLD, radius=11,
                                                   active=False)]) for m in range(3)]
        level_button["children"].append(panel("Stars", (0.5, 0.5), (84, 22), position=(0, -34),
                                              color="#00000000", obj_id=f"stars{i + 1}", children=medals))
        grid.append(level_button)
    # Below the service's first banner (top, centred), which stays up on this screen.
    header = panel("Header", (0.5, 1), (700, 90), position=(0, -110), color="#00000000", children=[
        label("Shadow", "SELECT LEVEL", size=(700, 90), position=(4, -4), font=64, color="#00000090", bold=True),
        label("Name", "SELECT LEVEL", size=(700, 90), font=64, color=GOLD, bold=True)])
    back = button("BackButton", "BACK", "selection", "OnBtnBack", (0, 1), (180, 70), (120, -60), "#c0392b", 30)
    loading = panel("Loading", (0, 0), (0, 0), anchor_max=(1, 1), color="#0b1118f4", radius=0, obj_id="loading",
                    active=False, children=[
                        label("Title", "MONSTER HERO", anchor=(0.5, 0.5), size=(800, 110), position=(0, 120),
                              font=84, color=GOLD, bold=True),
                        label("Hint", "Smash cars and tanks with punches, kicks and throws!", anchor=(0.5, 0.5),
                              size=(900, 50), position=(0, 30), font=28),
                        panel("BarBack", (0.5, 0.5), (700, 44), position=(0, -70), color="#2a3642", radius=12,
                              children=[{"name": "Bar", "id": "loadbar",
                                         "components": [rect((0.5, 0.5), size=(680, 28)),
                                                        {"type": "Image", "color": GREEN,
                                                         "fill_method": "horizontal", "fill_amount": 0.0}]}]),
                        label("Percent", "LOADING 0%", anchor=(0.5, 0.5), size=(400, 40), position=(0, -125),
                              font=26, bold=True, obj_id="loadlabel")])
    loading["components"].append({"type": "LoadingBar", "bar": {"ref": "loadbar"}, "label": {"ref": "loadlabel"}})
    objects = backdrop((0, 9, -34), (6, 0, 0), (14.5, 0, -12), 200, SELECT_POSE, seed=11)
    # Under the header (itself below the banner at the top).
    shown_for = label("Difficulty", "NORMAL", anchor=(0.5, 1), size=(400, 36), position=(0, -180), font=24,
                      bold=True, color=WHITE, obj_id="stardifficulty")
    stars = {"name": "LevelStars", "components": [
        {"type": "LevelStars", "rows": [{"ref": f"stars{i}"} for i in range(1, 9)],
         "difficulty": {"ref": "stardifficulty"}}]}
    objects += [sel, stars, {"name": "Ads", "components": [{"type": "AdScript"}]},
                canvas([header, back, shown_for] + grid + [loading])]
    return {"comment": "Made by tools/content/make_menus.py; edit that script, not this file.",
            "objects": objects}


def main():
    if len(sys.argv) > 1:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    for path, data in ((ASSETS / "scenes" / "Main Menu.json", main_menu()),
                       (ASSETS / "scenes" / "Level Selection.json", level_selection()),
                       (ASSETS / "templates" / "SettingsPanel.json", settings_panel())):
        path.write_text(json.dumps(data, indent=1) + "\n")
        print(f"wrote {path.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
